import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { useApi } from './useApi'
import { verifySession } from '../utils/session'
import { useAuthStore } from '../stores/auth'
import { useUserStore } from '../stores/user'
import { signIn, stubBackend, type StubBackend } from '../testing'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
})
afterEach(() => vi.unstubAllGlobals())

describe('useApi', () => {
  it('sends Content-Type on every request and the token read at each run', async () => {
    signIn('first')
    backend.reply(200, { ok: 1 })
    const result = await useApi('user/')
    expect(backend.last()).toMatchObject({
      url: 'https://api.test/api/account/user/', method: 'GET', headers: { 'Content-Type': 'application/json', 'Authorization': 'Bearer first' }, body: undefined,
    })
    useAuthStore().setToken('second')
    await result.refresh()
    expect(backend.last().headers.Authorization).toBe('Bearer second')
    useAuthStore().logout()
    await result.refresh()
    expect(backend.last().headers).toEqual({ 'Content-Type': 'application/json' })
    expect(backend.fetch).toHaveBeenCalledTimes(3)
  })

  it('writes a body as JSON', async () => {
    await useApi('user/', 'PATCH', { nightmode: true })
    expect(backend.last()).toMatchObject({ method: 'PATCH', body: { nightmode: true } })
    expect(backend.fetch.mock.lastCall![1]!.body).toBe('{"nightmode":true}')
  })

  it('never throws; a failed refresh keeps the earlier data beside the new error', async () => {
    backend.replyOnce(500, { detail: 'x' })
    const result = await useApi('user/')
    expect([result.data.value, result.pending.value, result.error.value?.status]).toEqual([undefined, false, 500])
    expect(result.error.value?.data).toEqual({ detail: 'x' })
    backend.replyOnce(200, { n: 1 })
    await result.refresh()
    expect([result.data.value, result.error.value]).toEqual([{ n: 1 }, undefined])
    backend.drop()
    await result.refresh()
    expect(result.data.value).toEqual({ n: 1 })
    expect(result.error.value).toMatchObject({ status: undefined })
  })

  it.each<[string, () => void, string]>([
    ['a bare status', () => backend.replyOnce(500), ''],
    ['no answer', () => backend.drop(), ''],
    ['the backend\'s own words', () => backend.replyOnce(503, { detail: 'Сервис недоступен' }), 'Сервис недоступен'],
  ])('the failure\'s message for a person, %s: %j; the request line only for the console', async (_name, arrange, message) => {
    arrange()
    const { error } = await useApi('my-game-history/?page=2')
    expect(error.value?.message).toBe(message)
    expect(error.value?.line).toContain('GET https://api.test/api/account/my-game-history/?page=2')
  })

  it.each([
    ['GET', 401, true], ['PATCH', 401, true], ['GET', 403, false], ['GET', 500, false], ['GET', undefined, false],
  ] as const)('%s answered %s ends the session: %s', async (method, status, ends) => {
    signIn('secret-token')
    if (status === undefined) backend.drop()
    else backend.replyOnce(status)
    const result = await useApi('user/', method, method === 'PATCH' ? { is_public: true } : undefined)
    expect(useAuthStore().accessToken === null).toBe(ends)
    expect(Object.keys(useUserStore().user).length === 0).toBe(ends)
    expect(JSON.stringify(result.error.value)).not.toContain('secret-token')
  })
})

describe('verifySession', () => {
  it('asks nothing without a token', async () => {
    expect(await verifySession()).toEqual({ isAuthenticated: false, data: undefined, refused: true })
    expect(backend.fetch).not.toHaveBeenCalled()
  })

  it.each([
    [(b: StubBackend) => b.replyOnce(200, { nickname: 'p' }), { isAuthenticated: true, data: { nickname: 'p' }, refused: false }],
    [(b: StubBackend) => b.replyOnce(401), { isAuthenticated: false, data: undefined, refused: true }],
    // Only a refusal says the token is gone: no answer, a server failure or a
    // reply that is not JSON leave it standing.
    [(b: StubBackend) => b.drop(), { isAuthenticated: false, data: undefined, refused: false }],
    [(b: StubBackend) => b.replyOnce(503), { isAuthenticated: false, data: undefined, refused: false }],
  ])('answers by the reply and changes no store', async (arrange, expected) => {
    signIn('t')
    arrange(backend)
    expect(await verifySession()).toEqual(expected)
    expect(backend.last().headers).toEqual({ 'Content-Type': 'application/json', 'Authorization': 'Bearer t' })
    expect(useAuthStore().accessToken).toBe('t')
  })
})
