// Core's own pages: the sign-in page, the sign-on's return address and the
// frame of every private page under /user (a row inherits the facts of
// the prefix rows that cover it).
import type { PageRow } from './utils/pageRegistry'
import { SIGN_IN_PAGE } from './utils/session/signIn'

export const pages: readonly PageRow[] = [
  { path: '/auth/callback', sitemap: true },
  { path: '/account/**', noindex: true },
  { path: SIGN_IN_PAGE, leftBar: false },
  { path: '/user/**', noindex: true, private: true },
]
