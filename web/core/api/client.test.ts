import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { apiPath, apiRequest, apiUrl, accessToken, orThrow, ApiError } from '#core/api'
import { signIn, stubBackend, type StubBackend } from '#core/testing'
import { onSessionEnd } from '#core/utils/session'
import { useAuthStore } from '../stores/auth'
import { useUserStore } from '../stores/user'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
  vi.spyOn(console, 'warn').mockImplementation(() => {})
})
afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('addresses', () => {
  it.each([
    ['account', 'user/', 'https://api.test/api/account/user/'],
    ['sso', 'login/', 'https://api.test/api/auth/sso/login/'],
    ['admin', 'users/', 'https://api.test/api/admin/users/'],
    ['game', 'search/', 'https://api.test/api/game/search/'],
    ['chat', 'friends/', 'https://api.test/api/chat/friends/'],
    ['notifications', 'inbox/', 'https://api.test/api/notifications/inbox/'],
    ['support', 'tickets/', 'https://api.test/api/support/tickets/'],
    ['ecosystem', 'waits/', 'https://api.test/api/ecosystem/waits/'],
    ['api', 'groups-game-rating', 'https://api.test/api/groups-game-rating'],
  ] as const)('%s %s → %s', (service, path, url) => {
    expect(apiUrl(service, path)).toBe(url)
  })

  it('reads the base address at each call', () => {
    backend = stubBackend({ apiBase: 'https://other.test', keepPinia: true })
    expect(apiUrl('game', 'x/')).toBe('https://other.test/api/game/x/')
  })

  it.each([
    ['dark souls', '?query=dark%20souls'],
    ['1+1', '?query=1%2B1'],
    ['a&b=c#d', '?query=a%26b%3Dc%23d'],
    ['ведьмак 3', '?query=%D0%B2%D0%B5%D0%B4%D1%8C%D0%BC%D0%B0%D0%BA%203'],
  ])('encodes a query value %j as a URI component', (query, text) => {
    expect(apiUrl('api', 'groups-game-search', { query })).toBe(`https://api.test/api/groups-game-search${text}`)
  })

  it('encodes the query, leaves out empty members and repeats arrays', () => {
    expect(apiUrl('game', 'search/', { query: 'a b&c=д', page: 2, none: undefined, nil: null, ids: [1, 2], on: true }))
      .toBe('https://api.test/api/game/search/?query=a%20b%26c%3D%D0%B4&page=2&ids=1&ids=2&on=true')
    expect(apiUrl('game', 'search/', {})).toBe('https://api.test/api/game/search/')
  })

  it.each([
    [42, 'public/42/header/'],
    ['a/b', 'public/a%2Fb/header/'],
    ['?x=1#y', 'public/%3Fx%3D1%23y/header/'],
    ['..x', 'public/..x/header/'],
  ])('an id %j is one segment', (id, path) => {
    expect(apiPath`public/${id}/header/`).toEqual({ text: path, invalid: false })
  })

  it.each(['', '.', '..', null, undefined, {}, Number.NaN])('an id %j is refused and nothing is sent', async (id) => {
    const reply = await apiRequest('game', apiPath`public/${id}/header/`)
    expect(reply).toMatchObject({ ok: false, status: 0, reason: 'invalid-path' })
    expect(backend.fetch).not.toHaveBeenCalled()
  })
})

describe('headers and bodies', () => {
  it('reads the token at each call and sends none without one or with auth false', async () => {
    signIn('first')
    await apiRequest('account', 'user/')
    expect(backend.last().headers).toEqual({ Authorization: 'Bearer first' })
    useAuthStore().setToken('second')
    await apiRequest('account', 'user/')
    expect(backend.last().headers.Authorization).toBe('Bearer second')
    await apiRequest('sso', 'login/', { auth: false })
    expect(backend.last().headers).toEqual({})
    useAuthStore().logout()
    await apiRequest('account', 'user/')
    expect(backend.last().headers).toEqual({})
    expect(accessToken()).toBeNull()
  })

  it('keeps the Authorization header its own', async () => {
    await apiRequest('account', 'user/', { headers: { 'authorization': 'Bearer forged', 'X-A': '1' } })
    expect(backend.last().headers).toEqual({ 'X-A': '1' })
  })

  it('sends an object as JSON, FormData as it is, and no body on a GET', async () => {
    await apiRequest('account', 'user/', { method: 'PATCH', body: { nightmode: true } })
    expect(backend.last()).toMatchObject({ method: 'PATCH', body: { nightmode: true }, headers: { 'Content-Type': 'application/json' } })
    const form = new FormData()
    form.append('file', new Blob(['x']), 'a.png')
    await apiRequest('chat', 'upload/', { method: 'POST', body: form })
    expect(backend.last().body).toBe(form)
    expect(backend.last().headers).toEqual({})
    await apiRequest('account', 'user/', { body: { a: 1 } })
    expect(backend.last().body).toBeUndefined()
  })

  it('passes the signal and credentials on', async () => {
    const controller = new AbortController()
    await apiRequest('notifications', 'inbox/', { signal: controller.signal, credentials: 'include' })
    expect(backend.fetch.mock.lastCall![1]).toMatchObject({ signal: controller.signal, credentials: 'include' })
  })

  it('sends every request once: no retry after a failure', async () => {
    backend.reply(503)
    await apiRequest('game', 'x/')
    backend.drop()
    await apiRequest('game', 'x/')
    expect(backend.fetch).toHaveBeenCalledTimes(2)
  })
})

describe('the result', () => {
  it.each([
    ['a JSON reply', () => backend.replyOnce(200, { n: 1 }), { ok: true, status: 200, data: { n: 1 } }],
    ['an empty reply', () => backend.replyOnce(204), { ok: true, status: 204, data: undefined }],
    ['an error status', () => backend.replyOnce(500, { detail: 'x' }), { ok: false, status: 500, reason: 'http', data: { detail: 'x' } }],
    ['an error status with a text body', () => backend.replyTextOnce(502, 'Bad gateway'), { ok: false, status: 502, reason: 'http', data: 'Bad gateway' }],
    ['a success that is not JSON', () => backend.replyTextOnce(200, '<html>'), { ok: false, status: 200, reason: 'invalid-body', data: '<html>' }],
    ['a dropped connection', () => backend.drop(), { ok: false, status: 0, reason: 'network', data: undefined }],
  ])('%s', async (_name, arrange, expected) => {
    arrange()
    const reply = await apiRequest('game', 'x/')
    expect(reply).toMatchObject(expected)
  })

  it('answers an abort as reason aborted, before and during the request', async () => {
    const controller = new AbortController()
    controller.abort()
    expect(await apiRequest('game', 'x/', { signal: controller.signal })).toMatchObject({ ok: false, status: 0, reason: 'aborted' })
    const later = new AbortController()
    backend.respond(async () => { later.abort(); return { status: 200, body: {} } })
    expect(await apiRequest('game', 'x/', { signal: later.signal })).toMatchObject({ ok: false, reason: 'aborted' })
  })

  it('never puts the token into a failure', async () => {
    signIn('secret-token')
    backend.reply(500)
    const reply = await apiRequest('account', 'user/')
    expect(JSON.stringify(reply)).not.toContain('secret-token')
  })

  it('orThrow gives the data or an error with the status and body', async () => {
    backend.replyOnce(200, { a: 1 })
    expect(orThrow(await apiRequest('game', 'x/'))).toEqual({ a: 1 })
    backend.replyOnce(404, { detail: 'нет' })
    const failure = await apiRequest('game', 'x/')
    let error: unknown
    try { orThrow(failure) } catch (e) { error = e }
    expect(error).toBeInstanceOf(ApiError)
    expect(error).toMatchObject({ status: 404, statusCode: 404, data: { detail: 'нет' }, reason: 'http' })
  })
})

// What a person may be shown of a failure: the backend's own words or
// nothing, never the request line (method, address, status).
describe('the failure\'s message for a person', () => {
  it.each<[string, () => void, string | undefined]>([
    ['a bare status', () => backend.replyOnce(500), undefined],
    ['an account API detail', () => backend.replyOnce(400, { detail: 'Игра не найдена' }), 'Игра не найдена'],
    ['a chat or moderator error', () => backend.replyOnce(409, { error: 'занято' }), 'занято'],
    ['a message', () => backend.replyOnce(422, { message: ' неверный ник ' }), 'неверный ник'],
    ['a detail that is no text', () => backend.replyOnce(400, { detail: { field: ['x'] } }), undefined],
    ['a blank detail', () => backend.replyOnce(500, { detail: '  ' }), undefined],
    ['a page of HTML', () => backend.replyTextOnce(502, '<html>Bad gateway</html>'), undefined],
    ['a success that is not JSON', () => backend.replyTextOnce(200, 'ok'), undefined],
    ['no answer', () => backend.drop(), undefined],
  ])('%s: %j', async (_name, arrange, expected) => {
    arrange()
    const reply = await apiRequest('account', 'my-game-history/', { query: { page: 2 } })
    if (reply.ok) throw new Error('a failure was expected')
    expect(reply.userMessage).toBe(expected)
    expect(reply.message).toContain('GET https://api.test/api/account/my-game-history/')
    let error: unknown
    try { orThrow(reply) } catch (e) { error = e }
    expect(error).toMatchObject({ message: expected ?? '', line: reply.message })
  })
})

describe('an expired session', () => {
  it.each([
    ['keep', 401, false],
    ['end-on-401', 401, true],
    ['end-on-401', 403, false],
    ['end-on-401', 500, false],
  ] as const)('rule %s, status %s: the session ends %s', async (session, status, ends) => {
    signIn('t')
    backend.replyOnce(status)
    const reply = await apiRequest('account', 'user/', { session })
    expect(reply).toMatchObject({ ok: false, status })
    expect(useAuthStore().accessToken === null).toBe(ends)
    expect(Object.keys(useUserStore().user).length === 0).toBe(ends)
  })

  // Nothing to end: a visitor's page must not run the sign-out (nor load the
  // account stores it empties) for a read that went without a token.
  it.each([
    ['end-on-401', {}],
    ['sign-in-on-401', {}],
    ['end-on-401', { auth: false }],
  ] as const)('a 401 to a request without a token ends nothing (rule %s, %o)', async (session, extra) => {
    const navigate = vi.fn(async () => {})
    vi.stubGlobal('navigateTo', navigate)
    const ended = vi.fn()
    const forget = onSessionEnd(ended)
    if ('auth' in extra) signIn('t')
    backend.replyOnce(401)
    const reply = await apiRequest('account', 'user/', { session, ...extra })
    forget()
    expect(reply).toMatchObject({ ok: false, status: 401 })
    expect(backend.last().headers.Authorization).toBeUndefined()
    expect(ended).not.toHaveBeenCalled()
    expect(navigate).not.toHaveBeenCalled()
    if ('auth' in extra) expect(useAuthStore().accessToken).toBe('t')
  })

  it('end-on-401 with no answer keeps the session', async () => {
    signIn('t')
    backend.drop()
    await apiRequest('account', 'user/', { session: 'end-on-401' })
    expect(useAuthStore().accessToken).toBe('t')
  })

  it.each([[403, true], [401, false], [200, false]])('sign-in-on-403, status %s: the page moves to sign-in %s', async (status, moves) => {
    const assign = vi.spyOn(window.location, 'assign').mockImplementation(() => {})
    signIn('t')
    backend.replyOnce(status, {})
    await apiRequest('chat', 'x/', { session: 'sign-in-on-403' })
    expect(assign.mock.calls).toEqual(moves ? [['/account/auth']] : [])
    expect(useAuthStore().accessToken).toBe('t')
  })
})

describe('a request belongs to the session of its token', () => {
  // The answer is held until the test lets it go.
  function heldAnswer() {
    let answer: (reply: { status: number, body?: unknown }) => void = () => {}
    backend.respond(() => new Promise((resolve) => { answer = resolve }))
    return (status: number, body?: unknown) => answer({ status, body })
  }
  const settles = async (promise: Promise<unknown>) => {
    let settled = false
    void promise.then(() => { settled = true }, () => { settled = true })
    for (let turn = 0; turn < 20; turn++) await new Promise(resolve => setTimeout(resolve, 0))
    return settled
  }

  it.each([
    ['the session ended', () => useAuthStore().logout()],
    ['another token is held', () => useAuthStore().setToken('t2')],
  ])('%s: the answer is never delivered, with nothing asked of the caller', async (_name, change) => {
    signIn('t1')
    const answer = heldAnswer()
    const reply = apiRequest('account', 'user-games/', { session: 'end-on-401' })
    await Promise.resolve()
    change()
    answer(200, { games: ['A'] })
    expect(await settles(reply)).toBe(false)
    expect(backend.last().signal?.aborted).toBe(true)
  })

  it('a write of an ended session still reaches the backend; only its answer is dropped', async () => {
    signIn('t1')
    const answer = heldAnswer()
    const reply = apiRequest('notifications', 'devices/unregister/', { method: 'POST', body: { provider: 'web' } })
    await Promise.resolve()
    useAuthStore().logout()
    expect(backend.last().signal?.aborted ?? false).toBe(false)
    answer(200, {})
    expect(await settles(reply)).toBe(false)
  })

  it('a 401 to a token no longer held ends nothing of the next session', async () => {
    signIn('t1')
    const answer = heldAnswer()
    const reply = apiRequest('account', 'user/', { session: 'end-on-401' })
    await Promise.resolve()
    useAuthStore().setToken('t2')
    answer(401)
    expect(await settles(reply)).toBe(false)
    expect(useAuthStore().accessToken).toBe('t2')
  })

  it('is delivered while the session lasts, and after it only when the caller opts out', async () => {
    signIn('t1')
    let answer = heldAnswer()
    const kept = apiRequest('account', 'user/')
    await Promise.resolve()
    answer(200, { n: 1 })
    expect(await kept).toMatchObject({ ok: true, data: { n: 1 } })

    answer = heldAnswer()
    const outliving = apiRequest('account', 'logout/', { method: 'POST', outlivesSession: true })
    await Promise.resolve()
    useAuthStore().logout()
    answer(200, { n: 2 })
    expect(await outliving).toMatchObject({ ok: true, data: { n: 2 } })
  })

  it('a request without a token belongs to no session', async () => {
    const answer = heldAnswer()
    const reply = apiRequest('game', 'public/7/')
    await Promise.resolve()
    useAuthStore().setToken('t2')
    answer(200, { id: 7 })
    expect(await reply).toMatchObject({ ok: true, data: { id: 7 } })
  })
})
