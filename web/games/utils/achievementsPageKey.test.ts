import { describe, expect, it } from 'vitest'
import { createAchievementsPageKeys } from './achievementsPageKey'

const BARE = '/games/7/achivements'
const XBOX = '/games/7/achivements/xbox'
const STEAM = '/games/7/achivements/steam'

// A move: the router shows the new route (each move its own route object, as
// the router makes them) and, as it does after every move, asks the key of
// the route it left once more. `kept`: whether the key stayed the one of the
// route before. `keep`: the page asks to be kept at that path.
type Step = { to: string, kept: boolean } | { keep: string }

describe('the achievements page key', () => {
  it.each<[string, Step[]]>([
    ['the page\'s own correction keeps it', [{ to: BARE, kept: false }, { keep: XBOX }, { to: XBOX, kept: true }]],
    ['a query of the same path keeps it', [{ to: XBOX, kept: false }, { to: XBOX, kept: true }]],
    ['another slug without a correction builds anew', [{ to: XBOX, kept: false }, { to: STEAM, kept: false }]],
    ['a correction the player moved away from keeps nothing', [{ to: BARE, kept: false }, { keep: XBOX }, { to: STEAM, kept: false }, { to: XBOX, kept: false }]],
    // The corrected page holds the key of the address that named no
    // platform: that address asked for again is a new page.
    ['the bare address after a correction builds anew', [{ to: BARE, kept: false }, { keep: XBOX }, { to: XBOX, kept: true }, { to: BARE, kept: false }]],
    ['another game builds anew', [{ to: XBOX, kept: false }, { to: '/games/8/achivements/xbox', kept: false }]],
  ])('%s', (_name, steps) => {
    const keys = createAchievementsPageKeys()
    let shown: { path: string } | null = null
    let shownKey = ''
    steps.forEach((step, i) => {
      if ('keep' in step) return keys.keepPageAt(step.keep)
      const route = { path: step.to }
      const key = keys.keyOf(route)
      if (shown) {
        expect(keys.keyOf(shown), `step ${i}: the route left keeps its key`).toBe(shownKey)
        expect(key === shownKey, `step ${i}`).toBe(step.kept)
      }
      expect(keys.keyOf(route), `step ${i}: asked again`).toBe(key)
      shown = route
      shownKey = key
    })
  })
})
