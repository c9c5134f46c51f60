// The one table of what each page is, beside the router's own addresses
// (./page-routes.ts reads those from the page files): whether search engines
// may index it, whether sitemap.xml lists it, whether the default layout
// shows the left bar. Read by the shell copies' robots meta, sitemap.xml, the
// default layout and the build-output test. A page without an entry is
// indexed, not in the sitemap, and has the left bar.

export interface PageFacts {
  // Kept out of search engines ("noindex, nofollow").
  noindex?: true
  // Listed in sitemap.xml; the list keeps this table's order.
  sitemap?: true
  // The default layout's left bar: absent, or absent once the account record
  // says staff (the moderator pages bring their own sidebar).
  leftBar?: false | 'not-for-staff'
}

// Keys are exact addresses, or "<prefix>/**" for an address and all below it.
export const ROUTE_FACTS: Record<string, PageFacts> = {
  '/': { sitemap: true, leftBar: false },
  '/about': { sitemap: true, leftBar: false },
  '/activities': { sitemap: true },
  '/communication': { sitemap: true },
  '/communities': { sitemap: true },
  '/games': { sitemap: true },
  '/genres-themes': { sitemap: true },
  '/guides': { sitemap: true },
  '/news': { sitemap: true },
  '/players': { sitemap: true },
  '/subscription': { sitemap: true, leftBar: false },
  '/team-search': { sitemap: true },
  '/welcome': { sitemap: true, leftBar: false },
  '/auth/callback': { sitemap: true },
  '/subscription/support-us': { sitemap: true, leftBar: false },
  '/subscription/confirmation': { noindex: true, leftBar: false },
  '/subscription/**': { leftBar: false },
  '/404': { noindex: true },
  '/account/**': { noindex: true },
  '/account/auth': { noindex: true, leftBar: false },
  '/user/**': { noindex: true },
  '/user/admin/**': { noindex: true, leftBar: 'not-for-staff' },
}

export const ROBOTS_INDEX = 'index, follow, max-image-preview:large, max-snippet:-1, max-video-preview:-1'
export const ROBOTS_NOINDEX = 'noindex, nofollow'

function normalise(path: string): string {
  const p = path.replace(/\/index\.html$/, '').replace(/\.html$/, '').split(/[?#]/)[0]
  return p !== '/' && p.endsWith('/') ? p.slice(0, -1) : p || '/'
}

// An address's facts: its own entry, else the longest prefix entry that covers it.
export function factsOf(path: string): PageFacts {
  const p = normalise(path)
  const own = ROUTE_FACTS[p]
  if (own) return own
  let best: { length: number, facts: PageFacts } | null = null
  for (const [key, facts] of Object.entries(ROUTE_FACTS)) {
    if (!key.endsWith('/**')) continue
    const prefix = key.slice(0, -3)
    if ((p === prefix || p.startsWith(`${prefix}/`)) && (!best || prefix.length > best.length)) best = { length: prefix.length, facts }
  }
  return best?.facts ?? {}
}

export function robotsFor(path: string): string {
  return factsOf(path).noindex ? ROBOTS_NOINDEX : ROBOTS_INDEX
}

export const sitemapPaths: string[] = Object.entries(ROUTE_FACTS)
  .filter(([key, facts]) => facts.sitemap && !key.endsWith('/**'))
  .map(([key]) => key)

// Whether the default layout leaves out the left bar on this address.
export function withoutLeftBar(path: string, isStaff: boolean): boolean {
  const leftBar = factsOf(path).leftBar
  return leftBar === false || (leftBar === 'not-for-staff' && isStaff)
}
