import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { createPersistedState } from 'pinia-plugin-persistedstate'
import { createApp, nextTick } from 'vue'
import { INITIAL_CACHE_TTL, RESET_CACHE_TTL, useGamesStore } from './games'
import { useAuthStore } from '#core/stores/auth'
import { endSession } from '#core/utils/session'
import { cookieStore } from '#core/utils/persistence'

const NOW = Date.UTC(2026, 11, 16, 12, 0, 0)

function freshPinia() {
  const pinia = createPinia()
  pinia.use(createPersistedState({ storage: cookieStore }))
  createApp({}).use(pinia)
  setActivePinia(pinia)
}

const game = (gameId: number | string) => ({ id: `r${gameId}`, game_id: gameId, title: `Игра ${gameId}` })
const stored = () => JSON.parse(localStorage.getItem('games') ?? 'null')

beforeEach(() => {
  localStorage.clear()
  vi.useFakeTimers()
  vi.setSystemTime(NOW)
  freshPinia()
})
afterEach(() => { vi.useRealTimers() })

describe('isCacheValid', () => {
  it.each([
    ['an age of exactly the lifetime', INITIAL_CACHE_TTL, null, null, true],
    ['one millisecond older', INITIAL_CACHE_TTL + 1, null, null, false],
    ['an equal sync time', 1000, '2026-12-16T10:00:00Z', '2026-12-16T10:00:00Z', true],
    ['a later sync time', 1000, '2026-12-16T10:00:00Z', '2026-12-16T10:00:01Z', false],
    ['an earlier sync time', 1000, '2026-12-16T10:00:00Z', '2026-12-16T09:00:00Z', true],
    ['no sync time now: the age alone', 1000, '2026-12-16T10:00:00Z', null, true],
    ['an empty sync time now', 1000, '2026-12-16T10:00:00Z', '', true],
    ['stored without a sync time', 1000, null, '2026-12-16T11:00:00Z', true],
    ['a sync time that does not parse', 1000, '2026-12-16T10:00:00Z', 'вчера', true],
  ])('%s', (_name, age, storedSync, accountSync, valid) => {
    const games = useGamesStore()
    games.setLibrary([game(1)], storedSync)
    vi.setSystemTime(NOW + age)
    expect(games.isCacheValid(accountSync)).toBe(valid)
  })

  it('an empty library is never valid', () => {
    const games = useGamesStore()
    games.setLibrary([], null)
    expect(games.isCacheValid(null)).toBe(false)
  })

  it('a store never filled is not valid', () => {
    expect(useGamesStore().isCacheValid(null)).toBe(false)
  })
})

describe('the games store', () => {
  it('keeps the very list, finds records by strict id, and persists under "games"', async () => {
    const games = useGamesStore()
    const list = [game(7), game('8')]
    games.setLibrary(list, '2026-12-16T10:00:00Z')
    expect(games.library).toBe(list)
    expect(games.getGameById(7)).toBe(list[0])
    expect(games.getGameById('7')).toBeUndefined()
    expect(games.getGameById(8)).toBeUndefined()
    await nextTick()
    expect(stored()).toEqual({ library: list, metadata: { lastFetched: NOW, serverSyncTime: '2026-12-16T10:00:00Z', cacheTTL: INITIAL_CACHE_TTL } })
    freshPinia()
    expect(useGamesStore().library).toEqual(list)
    expect(useGamesStore().isCacheValid('2026-12-16T10:00:00Z')).toBe(true)
  })

  it('after $reset the lifetime is two hours, also on the next load', async () => {
    const games = useGamesStore()
    games.$reset()
    expect(games.metadata).toEqual({ lastFetched: null, serverSyncTime: null, cacheTTL: RESET_CACHE_TTL })
    games.setLibrary([game(1)], null)
    await nextTick()
    freshPinia()
    vi.setSystemTime(NOW + RESET_CACHE_TTL + 1)
    expect(useGamesStore().isCacheValid(null)).toBe(false)
  })

  it('keeps the copy through a new token; the end of the session empties it, once', async () => {
    useAuthStore().setToken('first')
    const games = useGamesStore()
    games.setLibrary([game(1)], null)
    useAuthStore().setToken('second')
    await nextTick()
    expect(games.library).toHaveLength(1)
    const reset = vi.spyOn(games, '$reset')
    endSession()
    await nextTick()
    await nextTick()
    expect(games.library).toEqual([])
    expect(stored().library).toEqual([])
    expect(reset).toHaveBeenCalledTimes(1)
  })

  it('endSession empties it with the other account stores', async () => {
    useAuthStore().setToken('t')
    const games = useGamesStore()
    games.setLibrary([game(1)], null)
    endSession()
    expect(games.library).toEqual([])
    expect(games.metadata.cacheTTL).toBe(RESET_CACHE_TTL)
  })

  it('a browser that refuses to store it keeps the library in memory', async () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new DOMException('full', 'QuotaExceededError') })
    const games = useGamesStore()
    const list = [game(1)]
    games.setLibrary(list, null)
    await nextTick()
    expect(games.library).toBe(list)
    expect(games.isCacheValid(null)).toBe(true)
    setItem.mockRestore()
  })

  it.each([['a text', '"x"'], ['a list that is not one', '{"library":"x","metadata":{"cacheTTL":5}}'], ['no metadata', '{"library":[]}']])(
    'a stored copy of another shape counts as empty: %s', (_name, text) => {
      localStorage.setItem('games', text)
      const games = useGamesStore()
      expect(Array.isArray(games.library)).toBe(true)
      expect(games.isCacheValid(null)).toBe(false)
    })
})
