// Stores whose modules load on first use: a sign-out before that must still
// empty their persisted copies, and one after it must empty them only once.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createApp } from 'vue'
import { createPinia, defineStore, setActivePinia } from 'pinia'
import { createPersistedState } from 'pinia-plugin-persistedstate'
import { localStore } from '../persistence'
import { useAuthStore } from '../../stores/auth'
import { endSession, registerAccountStore, registerAccountStoreLoader } from '.'

beforeEach(() => {
  localStorage.clear()
  const pinia = createPinia()
  pinia.use(createPersistedState({ storage: localStore }))
  createApp({}).use(pinia)
  setActivePinia(pinia)
})
afterEach(() => {
  vi.restoreAllMocks()
})

// A persisted account store in a module of its own: defined and registered
// only when its loader runs, as a dynamic import would.
function lazyStore(id: string) {
  const useStore = defineStore(id, { state: () => ({ notes: [] as string[] }), persist: true })
  const reset = vi.fn((store: ReturnType<typeof useStore>) => store.$reset())
  const load = vi.fn(async () => { registerAccountStore(useStore, reset) })
  registerAccountStoreLoader(load)
  return { useStore, reset, load }
}

describe('endSession with stores loaded on first use', () => {
  it('loads a store never used in the visit and empties its persisted copy', async () => {
    const { reset, load } = lazyStore('never-loaded')
    localStorage.setItem('never-loaded', JSON.stringify({ notes: ['old-note'] }))
    endSession()
    await vi.waitFor(() => expect(reset).toHaveBeenCalledTimes(1))
    expect(load).toHaveBeenCalled()
    expect(JSON.parse(localStorage.getItem('never-loaded')!)).toEqual({ notes: [] })
  })

  it('empties a store already loaded once, at once', async () => {
    const { useStore, reset, load } = lazyStore('already-loaded')
    await load()
    useStore().notes = ['old-note']
    endSession()
    expect(reset).toHaveBeenCalledTimes(1)
    expect(useStore().notes).toEqual([])
    await Promise.resolve()
    await Promise.resolve()
    expect(reset).toHaveBeenCalledTimes(1)
  })

  it('a loader that fails leaves the other stores emptied and is logged', async () => {
    const failing = vi.fn(() => Promise.reject(new Error('chunk gone')))
    registerAccountStoreLoader(failing)
    const { reset } = lazyStore('beside-a-failure')
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(() => endSession()).not.toThrow()
    await vi.waitFor(() => expect(reset).toHaveBeenCalledTimes(1))
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith('[session] store load failed:', expect.any(Error)))
  })
})

describe('endSession and the sign-in page', () => {
  it.each<[string, Parameters<typeof endSession>[0], string | null]>([
    ['no move asked for', undefined, null],
    ['the sign-in page', { signIn: true }, '/account/auth'],
    ['the sign-in page that leads back', { signIn: { returnUrl: '/user/library?tab=2' } }, '/account/auth?returnUrl=%2Fuser%2Flibrary%3Ftab%3D2'],
  ])('%s', (_name, options, address) => {
    const navigate = vi.fn(async () => {})
    vi.stubGlobal('navigateTo', navigate)
    useAuthStore().setToken('old-token')
    endSession(options)
    expect(useAuthStore().accessToken).toBeNull()
    if (address) expect(navigate).toHaveBeenCalledWith(address, { replace: true })
    else expect(navigate).not.toHaveBeenCalled()
    vi.unstubAllGlobals()
  })
})
