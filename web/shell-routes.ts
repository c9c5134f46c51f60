// The addresses that get a copy of the HTML shell: every route without path
// parameters. A static host (and the desktop shell) answers each of them with
// its own file; the copies differ only in their robots instruction.
export const shellRoutes: string[] = [
  '/',
  '/welcome', '/about', '/news', '/guides', '/players', '/activities', '/communities',
  '/team-search', '/communication', '/genres-themes', '/404',
  '/account/auth', '/auth/callback',
  '/subscription', '/subscription/support-us', '/subscription/confirmation',
  '/games',
  '/user', '/user/dashboard', '/user/library', '/user/profile', '/user/gamerCard',
  '/user/friends', '/user/notifications', '/user/messages',
  ...[
    'dashboard', 'users', 'friendships', 'chat', 'payments', 'subscriptions',
    'subscription-types', 'affiliates', 'norvalis-config', 'tokens', 'cron', 'parsing',
    'notifications-test', 'ecosystem', 'games', 'genres', 'themes', 'visual-styles',
    'perspectives', 'keywords', 'franchises', 'series', 'engines', 'developers',
    'achievements', 'comments', 'game-platforms',
  ].map(name => `/user/admin/${name}`),
]

// Pages listed in sitemap.xml, in this order.
export const sitemapPaths: string[] = [
  '/', '/about', '/activities', '/communication', '/communities', '/games', '/genres-themes',
  '/guides', '/news', '/players', '/subscription', '/team-search', '/welcome',
  '/auth/callback', '/subscription/support-us',
]

export const ROBOTS_INDEX = 'index, follow, max-image-preview:large, max-snippet:-1, max-video-preview:-1'
export const ROBOTS_NOINDEX = 'noindex, nofollow'

// Private, sign-in and not-found addresses are kept out of search engines.
export function robotsFor(path: string): string {
  const p = path.replace(/\/index\.html$/, '').replace(/\.html$/, '') || '/'
  if (p === '/404' || p === '/subscription/confirmation') return ROBOTS_NOINDEX
  if (/^\/(user|account)(\/|$)/.test(p)) return ROBOTS_NOINDEX
  return ROBOTS_INDEX
}
