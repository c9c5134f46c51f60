import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, ref } from 'vue'
import { signIn, stubBackend, type StubBackend, type StubReply } from '#core/testing'
import { useAuthStore } from '#core/stores/auth'
import { useGameProgress } from './useGameProgress'
import { useGamePreferencesStore } from '../stores/gamePreferences'
import type { GameRecord, UserGameRecord } from '../types/game'

const READ = { game_favorite: false, game_hidden: false, want_to_play: false, game_finish: 'finish_will', game_not_finish_reason: 'x', game_platinum: 'platinum_not_set', game_not_platinum_reason: null, game_dlc: 'dlc_not_set', game_return_description: '', rating: 'rating_good', rating_description: 'сюжет', rating_pohavala: false, rating_pohavala_description: '', main_completion_hours: 30, main_extra_hours: null, platinum_difficulty: 6, playthroughs: 1, completionist_hours: 55, playthrough_description: 'один раз' }

let backend: StubBackend
const settle = async () => {
  for (let i = 0; i < 10; i++) { await new Promise(r => setTimeout(r, 0)); await nextTick() }
}
const paths = () => backend.requests.map(r => r.path.replace('/api/account/', ''))
const saves = () => backend.requests.filter(r => r.path.endsWith('game-details/') && Object.keys(r.body as object).length > 1).map(r => r.body as Record<string, unknown>)

function world(record: UserGameRecord = { game_id: 7, total_hours: 5 }) {
  const gameData = ref<GameRecord>({ id: 7, title: 'Игра' })
  const gameUserData = ref<UserGameRecord>({})
  const loading = ref(false)
  const progress = useGameProgress(gameData, gameUserData, loading)
  gameUserData.value = record
  return { progress, gameUserData }
}

// Answers by path; game-details/ reads (only game_id) and saves apart.
function answer(replies: { read?: StubReply, save?: StubReply | (() => StubReply | Promise<StubReply>) } = {}) {
  backend.respond(async (request) => {
    if (request.path.endsWith('game-details/')) {
      const isRead = Object.keys(request.body as object).length === 1
      if (isRead) return replies.read ?? { status: 200, body: READ }
      const save = replies.save
      return typeof save === 'function' ? save() : save ?? { status: 200, body: READ }
    }
    if (request.path.endsWith('game-history/')) return { status: 200, body: [{ status: 2 }] }
    if (request.path.endsWith('game-achievements/')) return { status: 200, body: [{ platform_info_id: 1, date_unlocked: null, achieved: false, achievement_details: { missable: true } }] }
    return { status: 404 }
  })
}

beforeEach(() => {
  backend = stubBackend()
  signIn('tok')
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => vi.unstubAllGlobals())

describe('useGameProgress', () => {
  it('starts the three reads together once per record, and applies each reply', async () => {
    answer()
    const { progress, gameUserData } = world()
    await nextTick()
    expect(paths()).toEqual(['game-details/', 'game-history/', 'game-achievements/'])
    expect(backend.requests.every(r => r.method === 'POST' && (r.body as { game_id: number }).game_id === 7)).toBe(true)
    await settle()
    expect(progress.details.rating).toBe('rating_good')
    expect(progress.history.value).toEqual([{ status: 2 }])
    expect(progress.marks.value.missableTotal).toBe(1)
    gameUserData.value = { ...gameUserData.value }
    await settle()
    expect(backend.requests).toHaveLength(6)
  })

  it.each([
    ['a visitor (no record)', {}],
    ['a record without game_id', { total_hours: 3 }],
  ])('sends nothing for %s', async (_, record) => {
    answer()
    world(record)
    await settle()
    expect(backend.requests).toHaveLength(0)
  })

  it('takes a reply as delivered: a missing member stays missing', async () => {
    const { rating: _, ...withoutRating } = READ
    answer({ read: { status: 200, body: withoutRating } })
    const { progress } = world()
    await settle()
    expect(progress.details.rating).toBeUndefined()
  })

  it.each([
    ['a read answering 500', { status: 500 }],
    ['a read with an error member', { status: 200, body: { ...READ, error: 'нет' } }],
  ])('%s applies nothing, and saves carry only what the player changed', async (_, read) => {
    answer({ read })
    const { progress } = world()
    await settle()
    expect(progress.details.rating).toBe('rating_not_set')
    await progress.change('game_favorite', true)
    await progress.change('game_not_finish_reason', 'долго')
    expect(saves()).toEqual([
      { game_id: 7, game_favorite: true },
      { game_id: 7, game_favorite: true, game_not_finish_reason: 'долго' },
    ])
    // Only the flag sent is aligned.
    expect(useGamePreferencesStore().favorites).toEqual([7])
    expect(useGamePreferencesStore().hidden).toEqual([])
  })

  it('after a read every save carries the whole record as at its change', async () => {
    answer()
    const { progress } = world()
    await settle()
    await progress.change('game_finish', null)
    const [body] = saves()
    expect(body).toMatchObject({ game_id: 7, game_finish: null, rating: 'rating_good', main_completion_hours: 30 })
    expect(Object.keys(body)).toHaveLength(16)
    for (const never of ['platinum_difficulty', 'playthroughs', 'completionist_hours', 'playthrough_description']) expect(body).not.toHaveProperty(never)
  })

  it('a change while the read is out wins over the read', async () => {
    let release!: () => void
    const held = new Promise<void>((resolve) => { release = resolve })
    backend.respond(async (request) => {
      if (Object.keys(request.body as object).length === 1) { await held; return { status: 200, body: READ } }
      return { status: 200, body: READ }
    })
    const { progress } = world()
    await nextTick()
    const saved = progress.change('rating', 'rating_top')
    release()
    await saved
    await settle()
    expect(progress.details.rating).toBe('rating_top')
    expect(progress.details.rating_description).toBe('сюжет')
  })

  it('saves go one after another and the last change is sent last', async () => {
    const waits: Array<() => void> = []
    let inFlight = 0
    let most = 0
    answer({
      save: () => new Promise<StubReply>((resolve) => {
        inFlight++; most = Math.max(most, inFlight)
        waits.push(() => { inFlight--; resolve({ status: 200, body: READ }) })
      }),
    })
    const { progress } = world()
    await settle()
    const typed = ['н', 'не', 'нет'].map(text => progress.change('game_not_finish_reason', text))
    for (let i = 0; i < 3; i++) {
      await settle()
      waits.shift()?.()
    }
    await Promise.all(typed)
    expect(saves().map(s => s.game_not_finish_reason)).toEqual(['н', 'не', 'нет'])
    expect(most).toBe(1)
  })

  it.each([
    ['succeeds', { status: 200, body: READ }, [7], [7]],
    ['fails', { status: 500 }, [], []],
    ['answers an error member', { status: 200, body: { error: 'нет' } }, [], []],
  ])('a save that %s aligns the local lists accordingly', async (_, save, favorites, hidden) => {
    answer({ save })
    const { progress } = world()
    await settle()
    await progress.change('game_favorite', true)
    await progress.change('game_hidden', true)
    const store = useGamePreferencesStore()
    expect(store.favorites).toEqual(favorites)
    expect(store.hidden).toEqual(hidden)
  })

  it.each<[string, StubReply | 'drop']>([
    ['answers 500', { status: 500 }],
    ['answers an error member', { status: 200, body: { error: 'нет' } }],
    ['meets a dropped connection', 'drop'],
  ])('a latest save that %s puts the controls back to the stored values and says so; typed text stays', async (_, failure) => {
    answer({ save: { status: 200, body: READ } })
    const { progress } = world()
    await settle()
    await progress.change('game_favorite', true)
    if (failure === 'drop') backend.drop()
    else backend.replyOnce(failure.status, failure.body)
    await progress.change('game_finish', 'finish_not')
    expect([progress.details.game_finish, progress.failed.value]).toEqual(['finish_will', true])
    if (failure === 'drop') backend.drop()
    else backend.replyOnce(failure.status, failure.body)
    await progress.change('rating_description', 'сюжет и музыка')
    expect([progress.details.game_favorite, progress.details.game_finish]).toEqual([true, 'finish_will'])
    expect(progress.details.rating_description).toBe('сюжет и музыка')
    expect(progress.failed.value).toBe(true)
    // The next change clears the message; its save carries the values shown.
    await progress.change('game_hidden', true)
    expect(progress.failed.value).toBe(false)
    expect(saves().at(-1)).toMatchObject({ game_favorite: true, game_finish: 'finish_will', game_hidden: true, rating_description: 'сюжет и музыка' })
  })

  it('an earlier failure that a later save mends changes nothing shown', async () => {
    answer()
    const { progress } = world()
    await settle()
    backend.replyOnce(500)
    const first = progress.change('game_favorite', true)
    const second = progress.change('game_hidden', true)
    await Promise.all([first, second])
    expect([progress.details.game_favorite, progress.details.game_hidden, progress.failed.value]).toEqual([true, true, false])
  })

  it('a failed save before any read goes back to the default and is left out of later saves', async () => {
    answer({ read: { status: 500 }, save: { status: 500 } })
    const { progress } = world()
    await settle()
    await progress.change('game_favorite', true)
    expect([progress.details.game_favorite, progress.failed.value]).toEqual([false, true])
    answer({ read: { status: 500 } })
    await progress.change('want_to_play', true)
    expect(saves().at(-1)).toEqual({ game_id: 7, want_to_play: true })
  })

  it('a save answered 401 ends the session and shows the sign-in page that leads back', async () => {
    const navigate = vi.fn(async () => {})
    vi.stubGlobal('navigateTo', navigate)
    window.history.replaceState(null, '', '/games/7/my-progress')
    answer({ save: { status: 401 } })
    const { progress } = world()
    await settle()
    await progress.change('game_favorite', true)
    expect(useAuthStore().accessToken).toBeNull()
    expect(navigate).toHaveBeenCalledWith('/account/auth?returnUrl=%2Fgames%2F7%2Fmy-progress', { replace: true })
    expect(progress.details.game_favorite).toBe(false)
  })
})
