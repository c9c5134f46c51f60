import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { apiPath, apiRequest, apiUrl, accessToken, orThrow, sessionLifetime, ApiError } from '#core/api'
import { signIn, stubBackend, type StubBackend } from '#core/testing'
import { endSession, onSessionEnd } from '#core/utils/session'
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
  // Each request's answer is held until the test lets it go, in the order sent.
  function heldAnswers() {
    const answers: Array<(reply: { status: number, body?: unknown }) => void> = []
    backend.respond(() => new Promise((resolve) => { answers.push(resolve) }))
    return answers
  }
  const turns = async (n = 20) => {
    for (let turn = 0; turn < n; turn++) await new Promise(resolve => setTimeout(resolve, 0))
  }
  const sent = async (count: number) => {
    for (let turn = 0; turn < 50 && backend.requests.length < count; turn++) await turns(1)
    expect(backend.requests).toHaveLength(count)
  }
  const settles = async (promise: Promise<unknown>) => {
    let settled = false
    void promise.then(() => { settled = true }, () => { settled = true })
    await turns()
    return settled
  }
  // The two ways a session stops being the one held: its end (the signal
  // aborts at once), or another token stored (found when the answer comes).
  const changes = [
    ['the session ended', () => { endSession() }, undefined],
    ['another token is held', () => useAuthStore().setToken('t2'), 'Bearer t2'],
  ] as const

  it.each(changes)('%s: a read is asked again as the session now held asks it, and only that answer is delivered', async (_name, change, authorization) => {
    signIn('t1')
    const answers = heldAnswers()
    const reply = apiRequest('game', 'public/7/header/')
    await sent(1)
    change()
    answers[0]({ status: 200, body: { of: 't1' } })
    await sent(2)
    expect(backend.requests[0].signal?.aborted).toBe(true)
    expect(backend.requests[1].headers.Authorization).toBe(authorization)
    expect(await settles(reply)).toBe(false)
    answers[1]({ status: 200, body: { of: 'now' } })
    expect(await reply).toMatchObject({ ok: true, data: { of: 'now' } })
  })

  it.each(changes)('%s: a store\'s read under its session\'s lifetime is neither asked again nor delivered', async (_name, change) => {
    signIn('t1')
    const answers = heldAnswers()
    const reply = sessionLifetime().run(signal => apiRequest('notifications', 'inbox/', { signal }))
    await sent(1)
    change()
    answers[0]({ status: 200, body: { count: 3 } })
    expect(await settles(reply)).toBe(false)
    expect(backend.requests).toHaveLength(1)
  })

  it('the caller\'s own signal goes with the read asked again', async () => {
    signIn('t1')
    const answers = heldAnswers()
    const page = new AbortController()
    const reply = apiRequest('game', 'public/7/achievements/', { signal: page.signal })
    await sent(1)
    endSession()
    await sent(2)
    page.abort()
    expect(await reply).toMatchObject({ ok: false, reason: 'aborted' })
    expect(answers).toHaveLength(2)
  })

  it('a read asked again whose next session ends too answers a failure', async () => {
    signIn('t1')
    const answers = heldAnswers()
    const reply = apiRequest('game', 'public/7/header/')
    await sent(1)
    useAuthStore().setToken('t2')
    answers[0]({ status: 200, body: {} })
    await sent(2)
    endSession()
    expect(await reply).toMatchObject({ ok: false, status: 0, reason: 'session-ended', data: undefined })
    expect(backend.requests).toHaveLength(2)
  })

  it('a write of an ended session still reaches the backend; its caller gets a failure, never its answer', async () => {
    signIn('t1')
    const answers = heldAnswers()
    const reply = apiRequest('notifications', 'inbox/5/read/', { method: 'POST' })
    await sent(1)
    endSession()
    expect(backend.requests[0].signal?.aborted ?? false).toBe(false)
    answers[0]({ status: 200, body: { read: true } })
    expect(await reply).toMatchObject({ ok: false, status: 0, reason: 'session-ended', data: undefined })
    expect(backend.requests.filter(r => r.path.endsWith('/inbox/5/read/'))).toHaveLength(1)
  })

  it('a 401 to a token no longer held ends nothing of the next session', async () => {
    signIn('t1')
    const answers = heldAnswers()
    const reply = apiRequest('account', 'user/', { session: 'end-on-401' })
    await sent(1)
    useAuthStore().setToken('t2')
    answers[0]({ status: 401 })
    await sent(2)
    answers[1]({ status: 200, body: { nickname: 'second' } })
    expect(await reply).toMatchObject({ ok: true, data: { nickname: 'second' } })
    expect(useAuthStore().accessToken).toBe('t2')
  })

  // A visitor's read has no session to end or to check.
  it.each([
    ['end-on-401', 401],
    ['sign-in-on-403', 403],
  ] as const)('the visitor\'s read asked again, refused (%s, %s), ends and moves nothing', async (session, status) => {
    const assign = vi.spyOn(window.location, 'assign').mockImplementation(() => {})
    const ended = vi.fn()
    signIn('t1')
    const answers = heldAnswers()
    const reply = apiRequest('chat', 'threads/', { session })
    await sent(1)
    endSession()
    await sent(2)
    const forget = onSessionEnd(ended)
    answers[1]({ status, body: {} })
    expect(await reply).toMatchObject({ ok: false, status })
    forget()
    expect(assign).not.toHaveBeenCalled()
    expect(ended).not.toHaveBeenCalled()
  })

  it('is delivered while the session lasts, and after it only when the caller opts out', async () => {
    signIn('t1')
    const answers = heldAnswers()
    const kept = apiRequest('account', 'user/')
    await sent(1)
    answers[0]({ status: 200, body: { n: 1 } })
    expect(await kept).toMatchObject({ ok: true, data: { n: 1 } })

    const outliving = apiRequest('account', 'logout/', { method: 'POST', outlivesSession: true })
    await sent(2)
    endSession()
    answers[1]({ status: 200, body: { n: 2 } })
    expect(await outliving).toMatchObject({ ok: true, data: { n: 2 } })
  })

  it('a request without a token belongs to no session', async () => {
    const answers = heldAnswers()
    const reply = apiRequest('game', 'public/7/')
    await sent(1)
    useAuthStore().setToken('t2')
    answers[0]({ status: 200, body: { id: 7 } })
    expect(await reply).toMatchObject({ ok: true, data: { id: 7 } })
    expect(backend.requests).toHaveLength(1)
  })
})
