import { describe, it, expect, beforeEach, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useApi } from './useApi'
import { verifySession } from '../utils/session'
import { useAuthStore } from '../stores/auth'
import { useUserStore } from '../stores/user'

class FetchError extends Error {
  constructor(public statusCode: number | undefined, public data?: unknown) { super('fetch failed') }
}

const fetchMock = vi.fn()
beforeEach(() => {
  setActivePinia(createPinia())
  fetchMock.mockReset()
  vi.stubGlobal('$fetch', fetchMock)
  vi.stubGlobal('useRuntimeConfig', () => ({ public: { apiBase: 'https://api.test' } }))
})

function signIn(token = 'tok-1') {
  useAuthStore().setToken(token)
  useUserStore().setUser({ nickname: 'p', user_configs: {} })
}

describe('useApi', () => {
  it('sends Content-Type on every request and the token read at each run', async () => {
    signIn('first')
    fetchMock.mockResolvedValue({ ok: 1 })
    const result = await useApi('user/')
    expect(fetchMock).toHaveBeenLastCalledWith('https://api.test/api/account/user/', {
      method: 'GET', headers: { 'Content-Type': 'application/json', 'Authorization': 'Bearer first' }, body: undefined, retry: 0,
    })
    useAuthStore().setToken('second')
    await result.refresh()
    expect(fetchMock.mock.lastCall[1].headers.Authorization).toBe('Bearer second')
    useAuthStore().logout()
    await result.refresh()
    expect(fetchMock.mock.lastCall[1].headers).toEqual({ 'Content-Type': 'application/json' })
  })

  it('writes a body as JSON', async () => {
    fetchMock.mockResolvedValue({})
    await useApi('user/', 'PATCH', { nightmode: true })
    expect(fetchMock.mock.lastCall[1]).toMatchObject({ method: 'PATCH', body: '{"nightmode":true}' })
  })

  it('never throws; a failed refresh keeps the earlier data beside the new error', async () => {
    fetchMock.mockRejectedValueOnce(new FetchError(500, { detail: 'x' }))
    const result = await useApi('user/')
    expect([result.data.value, result.pending.value, result.error.value?.status]).toEqual([undefined, false, 500])
    expect(result.error.value?.data).toEqual({ detail: 'x' })
    fetchMock.mockResolvedValueOnce({ n: 1 })
    await result.refresh()
    expect([result.data.value, result.error.value]).toEqual([{ n: 1 }, undefined])
    fetchMock.mockRejectedValueOnce(new FetchError(undefined))
    await result.refresh()
    expect(result.data.value).toEqual({ n: 1 })
    expect(result.error.value).toBeDefined()
  })

  it.each([
    ['GET', 401, true], ['PATCH', 401, true], ['GET', 403, false], ['GET', 500, false], ['GET', undefined, false],
  ] as const)('%s answered %s ends the session: %s', async (method, status, ends) => {
    signIn('secret-token')
    fetchMock.mockRejectedValue(new FetchError(status))
    const result = await useApi('user/', method, method === 'PATCH' ? { is_public: true } : undefined)
    expect(useAuthStore().accessToken === null).toBe(ends)
    expect(Object.keys(useUserStore().user).length === 0).toBe(ends)
    expect(JSON.stringify(result.error.value)).not.toContain('secret-token')
  })
})

describe('verifySession', () => {
  it('asks nothing without a token', async () => {
    expect(await verifySession()).toEqual({ isAuthenticated: false, data: undefined })
    expect(fetchMock).not.toHaveBeenCalled()
  })

  it.each([
    [() => Promise.resolve({ nickname: 'p' }), { isAuthenticated: true, data: { nickname: 'p' } }],
    [() => Promise.reject(new FetchError(401)), { isAuthenticated: false, data: undefined }],
    [() => Promise.reject(new TypeError('network')), { isAuthenticated: false, data: undefined }],
  ])('answers by the reply and changes no store', async (reply, expected) => {
    signIn('t')
    fetchMock.mockImplementation(reply)
    expect(await verifySession()).toEqual(expected)
    expect(fetchMock.mock.lastCall[1].headers).toEqual({ 'Content-Type': 'application/json', 'Authorization': 'Bearer t' })
    expect(useAuthStore().accessToken).toBe('t')
  })
})
