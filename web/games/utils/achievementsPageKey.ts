// The router view's key of the achievements page. A move to another path
// (another game, another platform slug) builds the page anew; a move that
// changes only the query or the hash keeps it. One move keeps the page
// although its path changes: to the address the page writes itself once it
// has chosen a platform for an address that named none. That page holds every
// answer already, and a new build would send every read again only to choose
// the same platform.
//
// The router asks for the keys of both ends of a move, in any order and more
// than once, so each route keeps the key it was first given.

interface Keyed { path: string, key: string }

export function createAchievementsPageKeys() {
  const keys = new WeakMap<object, string>()
  let last: Keyed | null = null
  let kept: Keyed | null = null
  let builds = 0

  /** The key of the page at `route`. */
  function keyOf(route: { path: string }): string {
    const known = keys.get(route)
    if (known !== undefined) return known
    let key: string
    if (last?.path === route.path) key = last.key
    else if (kept?.path === route.path) key = kept.key
    else key = `${route.path}#${++builds}`
    kept = null
    last = { path: route.path, key }
    keys.set(route, key)
    return key
  }

  /** The page shown now stays when the router next moves to `path`. */
  function keepPageAt(path: string): void {
    if (last) kept = { path, key: last.key }
  }

  return { keyOf, keepPageAt }
}

const pageKeys = createAchievementsPageKeys()
export const achievementsPageKey = pageKeys.keyOf
export const keepAchievementsPageAt = pageKeys.keepPageAt
