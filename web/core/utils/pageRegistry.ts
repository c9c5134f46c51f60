// Each page's facts, written once in its area's pageTable.ts: whether search
// engines may index it, whether sitemap.xml lists it, whether the default
// layout shows the left bar, whether the guard keeps it for a session or for
// staff, and its place in the left bar's menus. Each area registers its table
// from a plugin, so core (layout, guard, left bar) names no area's address;
// the build (robots, sitemap) reads the same tables through web/routeFacts.ts.
// Plain data and functions: no Vue, readable at build time too.

export type MenuGroupKey = 'account' | 'games' | 'game' | 'community'
export type MenuBadgeKey = 'friendRequests' | 'unreadMessages' | 'unreadNotifications'

// A page without facts is indexed, not in the sitemap, has the left bar and
// is open to all. A row inherits the facts of the prefix rows that cover it.
export interface PageFacts {
  // Kept out of search engines ("noindex, nofollow").
  noindex?: true
  // Listed in sitemap.xml.
  sitemap?: true
  // The default layout's left bar: absent, or absent once the account record
  // says staff (the moderator pages bring their own sidebar).
  leftBar?: false | 'not-for-staff'
  // The guard sends a visitor without a session to the sign-in page.
  private?: true
  // The guard sends a signed-in account that is not staff to its dashboard.
  staff?: true
}

export interface PageMenuEntry {
  group: MenuGroupKey
  // Order inside the group, whose entries come from several areas.
  place: number
  title: string
  badge?: MenuBadgeKey
  // The group header's own address.
  opens?: true
}

export interface PageRow extends PageFacts {
  // An exact address, "<prefix>/**" for an address and all below it, or a
  // menu address with an "[id]" segment, which stands for a record's number.
  path: string
  menu?: PageMenuEntry
}

const registered = new Map<string, PageRow>()

export function registerPages(rows: readonly PageRow[]): void {
  for (const row of rows) {
    const known = registered.get(row.path)
    if (known && known !== row) throw new Error(`Two areas write the facts of ${row.path}`)
    registered.set(row.path, row)
  }
}

export function registeredPages(): readonly PageRow[] {
  return [...registered.values()]
}

export const ROBOTS_INDEX = 'index, follow, max-image-preview:large, max-snippet:-1, max-video-preview:-1'
export const ROBOTS_NOINDEX = 'noindex, nofollow'

function normalise(path: string): string {
  const p = path.replace(/\/index\.html$/, '').replace(/\.html$/, '').split(/[?#]/)[0]
  return p !== '/' && p.endsWith('/') ? p.slice(0, -1) : p || '/'
}

const FACTS = ['noindex', 'sitemap', 'leftBar', 'private', 'staff'] as const

// An address's facts: those of every prefix row that covers it, the longer
// prefix over the shorter, and its own row's over them all.
export function factsOf(path: string, rows: readonly PageRow[] = registeredPages()): PageFacts {
  const p = normalise(path)
  const covers = (prefix: string) => p === prefix || p.startsWith(`${prefix}/`)
  const prefixRows = rows.filter(row => row.path.endsWith('/**') && covers(row.path.slice(0, -3)))
    .sort((a, b) => a.path.length - b.path.length)
  const covering = [...prefixRows, ...rows.filter(row => row.path === p)]
  const facts: Record<string, unknown> = {}
  for (const row of covering) for (const key of FACTS) if (row[key] !== undefined) facts[key] = row[key]
  return facts as PageFacts
}

// A route record's path as the page tables write it: the router's
// "/games/:id()" is the page file's "/games/[id]", ":slug(.*)*" its
// "[...slug]" and ":id?" its "[[id]]".
export function pageAddressOfRoute(path: string): string {
  return path.replace(/:(\w+)\(\.\*\)\*/g, '[...$1]').replace(/:(\w+)\(\)/g, '[$1]').replace(/:(\w+)\?/g, '[[$1]]')
}

export function robotsFor(path: string, rows?: readonly PageRow[]): string {
  return factsOf(path, rows).noindex ? ROBOTS_NOINDEX : ROBOTS_INDEX
}

const depth = (path: string) => path.split('/').filter(Boolean).length

// Shallow addresses first, each depth in alphabetical order, whichever area wrote them.
export function sitemapPaths(rows: readonly PageRow[] = registeredPages()): string[] {
  return rows.filter(row => row.sitemap && !row.path.endsWith('/**')).map(row => row.path)
    .sort((a, b) => depth(a) - depth(b) || (a < b ? -1 : a > b ? 1 : 0))
}

// Whether the default layout leaves out the left bar on this address.
export function withoutLeftBar(path: string, isStaff: boolean, rows?: readonly PageRow[]): boolean {
  const leftBar = factsOf(path, rows).leftBar
  return leftBar === false || (leftBar === 'not-for-staff' && isStaff)
}
