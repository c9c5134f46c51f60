import { beforeEach, describe, expect, it } from 'vitest'
import { createApp, nextTick } from 'vue'
import { createPinia, setActivePinia } from 'pinia'
import { createPersistedState } from 'pinia-plugin-persistedstate'
import { endSession } from '#core/utils/session'
import { useGamePreferencesStore } from './gamePreferences'

beforeEach(() => {
  localStorage.clear()
  // Plugins only run once the pinia is installed in an app.
  const pinia = createPinia()
  pinia.use(createPersistedState())
  createApp({}).use(pinia)
  setActivePinia(pinia)
})

// Direct changes are written once Vue flushes its watchers.
const stored = async () => {
  await nextTick()
  return JSON.parse(localStorage.getItem('gamePreferences')!)
}

describe('toggles', () => {
  it.each([
    ['toggleFavorite', 'favorites', 'isFavorite'],
    ['toggleHidden', 'hidden', 'isHidden'],
  ] as const)('%s appends, removes, and a re-added id comes back at the end', (toggle, member, test) => {
    const store = useGamePreferencesStore()
    store[toggle](1)
    store[toggle](2)
    store[toggle](3)
    store[toggle](1)
    expect(store[member]).toEqual([2, 3])
    expect(store[test](1)).toBe(false)
    store[toggle](1)
    expect(store[member]).toEqual([2, 3, 1])
    expect(store[test](1)).toBe(true)
  })

  it('tests membership exactly: a text id is another id', () => {
    const store = useGamePreferencesStore()
    store.toggleFavorite(5)
    expect(store.isFavorite('5')).toBe(false)
    store.toggleFavorite('5')
    expect(store.favorites).toEqual([5, '5'])
  })
})

describe('syncFromLibrary', () => {
  it('rebuilds both lists in record order and keeps the achievement flags', () => {
    const store = useGamePreferencesStore()
    store.toggleFavorite(99)
    store.setShowHiddenAchievements(7, true)
    store.syncFromLibrary([
      { game_id: 3, game_configs: { game_favorite: true, game_hidden: true } },
      { game_id: 1 },
      { game_id: 2, game_configs: { game_favorite: true } },
      { game_id: 4, game_configs: null },
      { game_id: 5, game_configs: { game_hidden: true, game_favorite: false } },
    ])
    expect(store.favorites).toEqual([3, 2])
    expect(store.hidden).toEqual([3, 5])
    expect(store.getShowHiddenAchievements(7)).toBe(true)
  })

  it('with an empty list empties both lists', () => {
    const store = useGamePreferencesStore()
    store.toggleFavorite(1)
    store.toggleHidden(2)
    store.setShowHiddenAchievements(3, true)
    store.syncFromLibrary([])
    expect([store.favorites, store.hidden]).toEqual([[], []])
    expect(store.getShowHiddenAchievements(3)).toBe(true)
  })
})

describe('show hidden achievements', () => {
  it.each([
    ['never set', [], 8, false],
    ['set true', [[8, true]], 8, true],
    ['set back to false', [[8, true], [8, false]], 8, false],
    ['set for another game', [[9, true]], 8, false],
  ] as const)('%s gives %s', (_name, sets, id, expected) => {
    const store = useGamePreferencesStore()
    for (const [game, show] of sets) store.setShowHiddenAchievements(game, show)
    expect(store.getShowHiddenAchievements(id)).toBe(expected)
  })
})

describe('persistence under "gamePreferences"', () => {
  it('writes its three members after every change', async () => {
    const store = useGamePreferencesStore()
    store.toggleFavorite(1)
    store.toggleHidden(2)
    store.setShowHiddenAchievements(3, true)
    expect(await stored()).toEqual({ favorites: [1], hidden: [2], showHiddenAchievements: { 3: true } })
  })

  it('restores them when first used', () => {
    localStorage.setItem('gamePreferences', JSON.stringify({ favorites: [4], hidden: ['x'], showHiddenAchievements: { 4: true } }))
    const store = useGamePreferencesStore()
    expect(store.isFavorite(4)).toBe(true)
    expect(store.isHidden('x')).toBe(true)
    expect(store.getShowHiddenAchievements(4)).toBe(true)
  })

  it.each([
    ['not JSON', '{nope'],
    ['of the wrong shape', JSON.stringify({ favorites: 'x', hidden: 3, showHiddenAchievements: [] })],
  ])('a stored value that is %s leaves a working store that the next change overwrites', async (_name, value) => {
    localStorage.setItem('gamePreferences', value)
    const store = useGamePreferencesStore()
    expect(store.isFavorite(1)).toBe(false)
    store.toggleFavorite(1)
    store.toggleHidden(1)
    store.setShowHiddenAchievements(1, true)
    expect(await stored()).toEqual({ favorites: [1], hidden: [1], showHiddenAchievements: { 1: true } })
  })

  it('$reset empties all three members and the stored copy', async () => {
    const store = useGamePreferencesStore()
    store.toggleFavorite(1)
    store.setShowHiddenAchievements(1, true)
    store.$reset()
    expect(await stored()).toEqual({ favorites: [], hidden: [], showHiddenAchievements: {} })
  })

  it('outlives the end of a session, memory and stored copy alike', async () => {
    const store = useGamePreferencesStore()
    store.toggleFavorite(1)
    store.toggleHidden(2)
    store.setShowHiddenAchievements(3, true)
    endSession()
    await Promise.resolve()
    expect(await stored()).toEqual({ favorites: [1], hidden: [2], showHiddenAchievements: { 3: true } })
    expect(store.getShowHiddenAchievements(3)).toBe(true)
  })
})
