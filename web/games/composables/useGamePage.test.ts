import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, reactive, ref } from 'vue'
import { useGamePage } from './useGamePage'
import { signIn, stubBackend } from '#core/testing'
import { useAuthStore as useRealAuthStore } from '#core/stores/auth'

const API = 'https://api.test'

type Answer = { ok: true, value: unknown } | { ok: false, error: unknown }
const ok = (value: unknown): Answer => ({ ok: true, value })
const fail = (status: number): Answer => ({ ok: false, error: Object.assign(new Error(`HTTP ${status}`), { statusCode: status }) })

interface Backend {
  calls: { url: string, headers?: Record<string, string> }[]
  answers: Record<string, Answer>
  inFlight: number
  maxInFlight: number
}

let backend: Backend
let route: { params: Record<string, unknown> }
let token: string | null
let showError: ReturnType<typeof vi.fn>
let useApi: ReturnType<typeof vi.fn>

function stubCore() {
  backend = { calls: [], answers: {}, inFlight: 0, maxInFlight: 0 }
  const answer = async (url: string, headers?: Record<string, string>) => {
    backend.calls.push({ url, headers })
    backend.inFlight++
    backend.maxInFlight = Math.max(backend.maxInFlight, backend.inFlight)
    await new Promise(r => setTimeout(r, 1))
    backend.inFlight--
    const a = backend.answers[url] ?? fail(404)
    if (a.ok) return a.value
    throw a.error
  }
  route = reactive({ params: { id: '7' } })
  token = 'tok'
  showError = vi.fn()
  useApi = vi.fn(async (path: string) => {
    await answer(`account:${path}`, token ? { Authorization: `Bearer ${token}` } : {})
    return { data: ref({}), pending: ref(false), error: ref(null), refresh: async () => {} }
  })
  backend.answers['account:user/'] = ok({})
  stubBackend({ apiBase: API }).respond(async (request) => {
    try {
      return { status: 200, body: await answer(request.url, Object.keys(request.headers).length > 0 ? request.headers : undefined) }
    } catch (error) {
      const status = (error as { statusCode?: number }).statusCode
      return status === undefined ? 'drop' : { status }
    }
  })
  signIn('tok')
  vi.stubGlobal('useRoute', () => route)
  vi.stubGlobal('useNuxtApp', () => ({ runWithContext: (fn: () => unknown) => fn() }))
  vi.stubGlobal('useApi', useApi)
  vi.stubGlobal('useAuthStore', () => ({ signedIn: typeof token === 'string' && token !== '' }))
  vi.stubGlobal('configs', () => ({ serverUrl: API }))
  vi.stubGlobal('showError', showError)
}

const game = { id: 7, title: 'Ведьмак 3', image: '/media/w3.png' }
const stats = { total_players: 120, platinum_count: 12, perfect_count: 9, friends_with_platinum: 1 }

function answerAll(id = '7') {
  backend.answers[`${API}/api/game/public/${id}`] = ok(game)
  backend.answers[`${API}/api/game/account/user-game/${id}/`] = ok({ game_id: 7, total_hours: 40 })
  backend.answers[`${API}/api/game/public/${id}/achievements/stats/`] = ok(stats)
}

async function settle() {
  for (let i = 0; i < 20; i++) await new Promise(r => setTimeout(r, 2))
}

describe('useGamePage', () => {
  beforeEach(() => {
    stubCore()
    vi.spyOn(console, 'error').mockImplementation(() => {})
  })
  afterEach(() => {
    vi.unstubAllGlobals()
    vi.restoreAllMocks()
  })

  it('reads the four records one after another and fills them', async () => {
    answerAll()
    const page = useGamePage()
    expect(page.loading.value).toBe(true)
    await settle()
    expect(backend.calls.map(c => c.url)).toEqual([
      `${API}/api/game/public/7`,
      'account:user/',
      `${API}/api/game/account/user-game/7/`,
      `${API}/api/game/public/7/achievements/stats/`,
    ])
    expect(backend.maxInFlight).toBe(1)
    expect(backend.calls[0].headers).toBeUndefined()
    expect(backend.calls[2].headers).toEqual({ 'Content-Type': 'application/json', 'Authorization': 'Bearer tok' })
    expect(backend.calls[3].headers).toBeUndefined()
    expect(page.gameData.value).toEqual(game)
    expect(page.gameUserData.value).toEqual({ game_id: 7, total_hours: 40 })
    expect(page.achievementsStats.value).toEqual(stats)
    expect(page.loading.value).toBe(false)
    expect(page.subscriptionInfo.value).toBe('')
    expect(showError).not.toHaveBeenCalled()
  })

  it('turns loading off as soon as the game arrives, before the player record', async () => {
    answerAll()
    let release!: () => void
    const held = new Promise<void>((r) => { release = r })
    useApi.mockImplementationOnce(async () => {
      await held
      return { data: ref({}), pending: ref(false), error: ref(null), refresh: async () => {} }
    })
    const page = useGamePage()
    await vi.waitUntil(() => useApi.mock.calls.length === 1)
    expect(page.loading.value).toBe(false)
    expect(page.gameData.value).toEqual(game)
    expect(page.gameUserData.value).toEqual({})
    expect(page.achievementsStats.value).toEqual({})
    release()
    await settle()
    expect(page.gameUserData.value).toEqual({ game_id: 7, total_hours: 40 })
  })

  it.each([
    ['unknown to the backend', fail(404)],
    ['a server failure', fail(500)],
    ['no answer at all', { ok: false, error: new TypeError('fetch failed') } as Answer],
  ])('raises "Игра не найдена" for %s and still sends the other reads', async (_, answer) => {
    answerAll('999')
    backend.answers[`${API}/api/game/public/999`] = answer
    route.params.id = '999'
    const page = useGamePage()
    await settle()
    expect(showError).toHaveBeenCalledTimes(1)
    expect(showError).toHaveBeenCalledWith({ statusCode: 404, statusMessage: 'Игра не найдена' })
    expect(page.loading.value).toBe(true)
    expect(backend.calls.map(c => c.url)).toEqual([
      `${API}/api/game/public/999`,
      'account:user/',
      `${API}/api/game/account/user-game/999/`,
      `${API}/api/game/public/999/achievements/stats/`,
    ])
  })

  it('skips the player record for a visitor but still checks the account and reads the counts', async () => {
    answerAll()
    token = null
    useRealAuthStore().logout()
    const page = useGamePage()
    await settle()
    expect(backend.calls.map(c => c.url)).toEqual([
      `${API}/api/game/public/7`,
      'account:user/',
      `${API}/api/game/public/7/achievements/stats/`,
    ])
    expect(backend.calls[1].headers).toEqual({})
    expect(page.gameUserData.value).toEqual({})
  })

  it.each([
    ['answers with an error member', ok({ error: 'Игра не найдена в библиотеке' }), 'Ошибка при загрузке данных игры:'],
    ['fails', fail(500), 'Ошибка при запросе данных игры:'],
  ])('keeps the player record empty when it %s', async (_, answer, message) => {
    answerAll()
    backend.answers[`${API}/api/game/account/user-game/7/`] = answer
    const page = useGamePage()
    await settle()
    expect(page.gameUserData.value).toEqual({})
    expect(console.error).toHaveBeenCalledWith(message, expect.anything())
  })

  it('puts zeros in place of counts that cannot be read', async () => {
    answerAll()
    backend.answers[`${API}/api/game/public/7/achievements/stats/`] = fail(500)
    const page = useGamePage()
    await settle()
    expect(page.achievementsStats.value).toEqual({ total_players: 0, platinum_count: 0, perfect_count: 0, friends_with_platinum: 0 })
    expect(console.error).toHaveBeenCalledWith('Ошибка при загрузке статистики достижений:', expect.anything())
  })

  it('logs a failed account check and goes on', async () => {
    answerAll()
    useApi.mockImplementationOnce(async () => ({ data: ref(null), pending: ref(false), error: ref({ statusCode: 401 }), refresh: async () => {} }))
    const page = useGamePage()
    await settle()
    expect(console.error).toHaveBeenCalledWith('Ошибка загрузки пользователя:', { statusCode: 401 })
    expect(page.achievementsStats.value).toEqual(stats)
  })

  it('loads again for a new id and lets the older answers change nothing', async () => {
    answerAll('7')
    answerAll('8')
    backend.answers[`${API}/api/game/public/8`] = ok({ id: 8, title: 'Другая игра' })
    const page = useGamePage()
    route.params.id = '8'
    await nextTick()
    await settle()
    expect(page.gameData.value).toEqual({ id: 8, title: 'Другая игра' })
    expect(backend.calls.filter(c => c.url.includes('/7')).map(c => c.url)).toEqual([`${API}/api/game/public/7`])
    route.params.id = ''
    await nextTick()
    await settle()
    expect(backend.calls.filter(c => c.url.endsWith('/api/game/public/'))).toEqual([])
  })

  it('a failed game read that answers after the page was left shows no error page and sends nothing more', async () => {
    answerAll()
    backend.answers[`${API}/api/game/public/7`] = fail(404)
    const page = effectScope()
    page.run(() => useGamePage())
    await vi.waitUntil(() => backend.calls.length === 1)
    page.stop()
    await settle()
    expect(showError).not.toHaveBeenCalled()
    expect(backend.calls.map(c => c.url)).toEqual([`${API}/api/game/public/7`])
  })
})
