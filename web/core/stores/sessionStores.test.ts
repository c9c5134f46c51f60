import { describe, it, expect, beforeEach, vi } from 'vitest'
import { createPinia, setActivePinia, defineStore } from 'pinia'
import { createPersistedState } from 'pinia-plugin-persistedstate'
import { createApp, nextTick } from 'vue'
import { storedAccessToken, storedSessionMoved, useAuthStore } from './auth'
import { useUserStore } from './user'
import { cookieStore, localStore } from '../utils/persistence'

function freshPinia() {
  const pinia = createPinia()
  pinia.use(createPersistedState({ storage: cookieStore }))
  createApp({}).use(pinia)
  setActivePinia(pinia)
}

beforeEach(() => {
  localStorage.clear()
  document.cookie = 'prefs=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/'
  freshPinia()
})

describe('auth and user stores', () => {
  it('keep their state in localStorage under their ids and come back on the next load', async () => {
    useAuthStore().setToken('abc')
    useUserStore().setUser({ nickname: 'p', user_configs: {} })
    await nextTick()
    expect(JSON.parse(localStorage.getItem('auth')!)).toEqual({ isAuthenticated: true, accessToken: 'abc' })
    expect(JSON.parse(localStorage.getItem('user')!)).toEqual({ user: { nickname: 'p', user_configs: {} } })
    expect(document.cookie).not.toContain('auth=')
    freshPinia()
    expect(useAuthStore().accessToken).toBe('abc')
    expect(useUserStore().user).toEqual({ nickname: 'p', user_configs: {} })
  })

  it('keep the Steam key out of the stored account record, also from one stored before', async () => {
    localStorage.setItem('user', JSON.stringify({ user: { nickname: 'old', steam_key: 'K0', user_configs: {} } }))
    localStorage.setItem('account-of:user', '') // the visitor's copy: no token is held
    freshPinia()
    const user = useUserStore()
    expect(user.user).toEqual({ nickname: 'old', user_configs: {} })
    user.setUser({ nickname: 'p', steam_id: '7656', steam_key: 'K1', user_configs: {} })
    await nextTick()
    expect(JSON.parse(localStorage.getItem('user')!)).toEqual({ user: { nickname: 'p', steam_id: '7656', user_configs: {} } })
    expect(user.user.steam_key).toBe('K1')
  })

  it.each(['{not json', '"text"', 'null'])('ignore a stored text that does not parse to a state: %s', (stored) => {
    localStorage.setItem('auth', stored)
    const auth = useAuthStore()
    expect([auth.accessToken, auth.isAuthenticated]).toEqual([null, false])
  })

  it.each([
    ['setToken with a token', (a: ReturnType<typeof useAuthStore>) => a.setToken('t'), { accessToken: 't', isAuthenticated: true }],
    ['setToken with an empty one', (a: ReturnType<typeof useAuthStore>) => a.setToken(''), { accessToken: null, isAuthenticated: false }],
    ['setToken with one no header can carry', (a: ReturnType<typeof useAuthStore>) => a.setToken('tok\r\nX: 1'), { accessToken: null, isAuthenticated: false }],
    ['setAuthenticated leaves the token', (a: ReturnType<typeof useAuthStore>) => { a.setToken('t'); a.setAuthenticated(false) }, { accessToken: 't', isAuthenticated: false }],
    ['logout', (a: ReturnType<typeof useAuthStore>) => { a.setToken('t'); a.logout() }, { accessToken: null, isAuthenticated: false }],
    ['$reset', (a: ReturnType<typeof useAuthStore>) => { a.setToken('t'); a.$reset() }, { accessToken: null, isAuthenticated: false }],
  ])('%s', (_name, act, expected) => {
    const auth = useAuthStore()
    act(auth)
    expect({ accessToken: auth.accessToken, isAuthenticated: auth.isAuthenticated }).toEqual(expected)
  })

  // A session stored with such a token (by an older client, or written by
  // hand) holds nothing: no request could ever carry it.
  it.each(['tok\nX', 'tok\u0000', 'тот', 'tok\r\nX-Injected: 1'])('take a stored token no header can carry as no session: %j', (token) => {
    localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: token }))
    const auth = useAuthStore()
    expect([auth.accessToken, auth.isAuthenticated, auth.signedIn]).toEqual([null, false, false])
    expect(storedAccessToken()).toBeNull()
    expect(storedSessionMoved()).toBe(false)
  })

  it('keep the flag written beside a token that can be sent', () => {
    localStorage.setItem('auth', JSON.stringify({ isAuthenticated: false, accessToken: 'abc' }))
    const auth = useAuthStore()
    expect([auth.accessToken, auth.isAuthenticated, auth.signedIn]).toEqual(['abc', false, true])
  })

  it('tell a session another tab stored from one this tab could not write', async () => {
    useAuthStore().setToken('abc')
    await nextTick()
    expect(storedSessionMoved()).toBe(false)
    localStorage.setItem('auth', JSON.stringify({ isAuthenticated: false, accessToken: null }))
    expect(storedSessionMoved()).toBe(true)
    useAuthStore().$hydrate()
    await nextTick()
    expect(storedSessionMoved()).toBe(false)

    // Storage refusing every write: the token lives on in this tab only.
    const setItem = vi.spyOn(window.localStorage, 'setItem').mockImplementation(() => { throw new Error('QuotaExceededError') })
    try {
      useAuthStore().setToken('def')
      await nextTick()
      expect(useAuthStore().accessToken).toBe('def')
      expect(storedSessionMoved()).toBe(false)
    } finally {
      setItem.mockRestore()
    }
  })

  it('a store may name its own key, storage and members; the default is a cookie', async () => {
    const usePrefs = defineStore('prefs', { state: () => ({ a: 1, b: 2 }), persist: true })
    const usePicked = defineStore('picked', { state: () => ({ keep: 1, drop: 2 }), persist: { key: 'other-key', storage: localStore, pick: ['keep'] } })
    usePrefs().a = 5
    usePicked().keep = 7
    await nextTick()
    expect(decodeURIComponent(document.cookie)).toContain('prefs={"a":5,"b":2}')
    expect(JSON.parse(localStorage.getItem('other-key')!)).toEqual({ keep: 7 })
  })
})
