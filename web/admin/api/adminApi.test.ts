import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { stubBackend, signIn, type StubBackend } from '#core/testing'
import { useAuthStore } from '#core/stores/auth'
import { useUserStore } from '#core/stores/user'
import { useAdminApi, adminPath, getStamped, stamp } from './adminApi'

let backend: StubBackend
const navigate = vi.fn(async () => {})

beforeEach(() => {
  backend = stubBackend()
  navigate.mockClear()
  vi.stubGlobal('navigateTo', navigate)
})
afterEach(() => { vi.unstubAllGlobals() })

describe('useAdminApi requests', () => {
  it('sends the path as it stands under the admin root, with the token read at the call', async () => {
    signIn('staff-token')
    await useAdminApi('overview/?_=1765000000000')
    expect(backend.last().url).toBe('https://api.test/api/admin/overview/?_=1765000000000')
    expect(backend.last().headers).toEqual({ 'Content-Type': 'application/json', 'Authorization': 'Bearer staff-token' })
    expect(backend.last().body).toBeUndefined()
  })

  it.each(['POST', 'PATCH'] as const)('%s carries Accept and the JSON body', async (method) => {
    signIn()
    await useAdminApi('edit-info/', { method, body: { game_id: 3, hours: 0 } })
    expect(backend.last()).toMatchObject({
      method,
      headers: { 'Content-Type': 'application/json', 'Accept': 'application/json', 'Authorization': 'Bearer tok-1' },
      body: { game_id: 3, hours: 0 },
    })
  })

  it('goes without Authorization when no token is held', async () => {
    await useAdminApi('users/')
    expect(backend.last().headers).toEqual({ 'Content-Type': 'application/json' })
  })

  it('puts an id in as one segment and refuses one that is not, before sending', async () => {
    signIn()
    await useAdminApi(adminPath`users/${'a/b c'}/`)
    expect(backend.last().path).toBe('/api/admin/users/a%2Fb%20c/')
    for (const id of ['', '.', '..']) {
      const reply = await useAdminApi(adminPath`users/${id}/cron-runs/`)
      expect(reply).toMatchObject({ ok: false, status: 0, reason: 'invalid-path' })
    }
    expect(backend.requests).toHaveLength(1)
  })

  it('stamps a read with `_` after its own query', async () => {
    expect(stamp({}, 5)).toEqual({ _: 5 })
    expect(Object.entries(stamp({ page_size: 50 }, 5))).toEqual([['page_size', 50], ['_', 5]])
    await getStamped(adminPath`users/${7}/games/`, { page_size: 50 })
    expect(backend.last().url).toMatch(/\/api\/admin\/users\/7\/games\/\?page_size=50&_=\d+$/)
  })
})

describe('useAdminApi results and the one retry', () => {
  type Reply = number | 'drop'
  // No answer at all is status 0.
  it.each<[string, 'GET' | 'POST' | 'PATCH', Reply[], number, number | null]>([
    ['a GET answered 503 twice', 'GET', [503, 503], 2, 503],
    ['a GET answered 503 then 200', 'GET', [503, 200], 2, null],
    ['a GET with no answer twice', 'GET', ['drop', 'drop'], 2, 0],
    ['a GET answered 404', 'GET', [404], 1, 404],
    ['a GET answered 403', 'GET', [403], 1, 403],
    ['a POST answered 503', 'POST', [503, 200], 1, 503],
    ['a PATCH with no answer', 'PATCH', ['drop', 200], 1, 0],
  ])('%s: %s sent %i times, status %o', async (_name, method, replies, sent, status) => {
    signIn()
    for (const reply of replies) {
      if (reply === 'drop') backend.drop()
      else backend.replyOnce(reply, reply === 200 ? { ok: true } : { error: 'занято' })
    }
    const reply = await useAdminApi('save-game/', { method, body: method === 'GET' ? null : { game_id: 1 } })
    expect(backend.requests).toHaveLength(sent)
    expect(new Set(backend.requests.map(r => r.url)).size).toBe(1)
    if (status === null) expect(reply).toEqual({ ok: true, status: 200, data: { ok: true } })
    else expect(reply).toMatchObject({ ok: false, status })
    if (status !== null && status !== 0) expect(reply.data).toEqual({ error: 'занято' })
    if (status === 0) expect(reply.data).toBeUndefined()
  })

  it.each<[string, number | 'drop', unknown, string]>([
    ['a bare 500', 500, undefined, ''],
    ['no answer', 'drop', undefined, ''],
    ['the reply\'s own error', 400, { error: 'лимит исчерпан' }, 'лимит исчерпан'],
  ])('the failure\'s message is for a person, %s: %j', async (_name, reply, body, message) => {
    signIn()
    for (let i = 0; i < 2; i += 1) {
      if (reply === 'drop') backend.drop()
      else backend.replyOnce(reply, body)
    }
    const result = await useAdminApi('notifications/test/', { method: 'POST', body: { title: 't' } })
    expect(result.ok ? null : result.userMessage ?? '').toBe(message)
  })

  it('gives each of two overlapping writes to one path the reply to its own body', async () => {
    signIn()
    backend.respond(async (request) => {
      const id = (request.body as { game_id: number }).game_id
      await new Promise(resolve => setTimeout(resolve, id === 1 ? 20 : 0))
      return { status: 200, body: { saved: id } }
    })
    const [first, second] = await Promise.all([
      useAdminApi('save-game/', { method: 'POST', body: { game_id: 1 } }),
      useAdminApi('save-game/', { method: 'POST', body: { game_id: 2 } }),
    ])
    expect(backend.requests.map(r => r.body)).toEqual([{ game_id: 1 }, { game_id: 2 }])
    expect([first.data, second.data]).toEqual([{ saved: 1 }, { saved: 2 }])
  })

  it('a second call sends the same request again, with the token of that moment', async () => {
    signIn('one')
    await useAdminApi('overview/', { query: { _: 1 } })
    useAuthStore().setToken('two')
    backend.replyOnce(200, { n: 2 })
    const result = await useAdminApi('overview/', { query: { _: 1 } })
    expect(backend.requests.map(r => [r.url, r.headers.Authorization])).toEqual([
      ['https://api.test/api/admin/overview/?_=1', 'Bearer one'],
      ['https://api.test/api/admin/overview/?_=1', 'Bearer two'],
    ])
    expect(result.data).toEqual({ n: 2 })
  })
})

describe('an expired session', () => {
  it('ends the session and opens the sign-in page once, however many calls meet the 401', async () => {
    signIn('old')
    backend.reply(401, { detail: 'expired' })
    const results = await Promise.all([useAdminApi('users/?_=1'), useAdminApi('overview/?_=1'), useAdminApi('cron-runs/?_=1')])
    expect(backend.requests).toHaveLength(3) // a 401 is not retried
    expect(useAuthStore().accessToken).toBeNull()
    expect(useUserStore().user).toEqual({})
    expect(navigate).toHaveBeenCalledTimes(1)
    expect(navigate).toHaveBeenCalledWith('/account/auth', { replace: true })
    for (const reply of results) expect(reply).toMatchObject({ ok: false, status: 401 })
  })

  it('a late 401 for a token already replaced leaves the new session alone', async () => {
    signIn('old')
    backend.respond(async (request) => {
      if (request.headers.Authorization === 'Bearer new') return { status: 200, body: { results: ['of the new session'] } }
      useAuthStore().setToken('new') // signed in again while the read was out
      return { status: 401 }
    })
    // The answer of the old session is never delivered: the read is the new session's.
    const reply = await useAdminApi('users/?_=1')
    expect(reply).toMatchObject({ ok: true, data: { results: ['of the new session'] } })
    expect(backend.requests.map(r => r.headers.Authorization)).toEqual(['Bearer old', 'Bearer new'])
    expect(useAuthStore().accessToken).toBe('new')
    expect(navigate).not.toHaveBeenCalled()
  })

  it('a request without a token that meets 401 also signs out', async () => {
    backend.reply(401)
    await useAdminApi('users/?_=1')
    expect(navigate).toHaveBeenCalledTimes(1)
  })
})
