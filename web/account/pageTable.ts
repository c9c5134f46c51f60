// The account area's pages: the player's corner under /user and the
// subscription pages.
import type { PageRow } from '#core/utils/pageRegistry'

export const pages: readonly PageRow[] = [
  { path: '/user/dashboard', menu: { group: 'account', place: 1, title: 'Актуальное', badge: 'friendRequests', opens: true } },
  { path: '/user/library', menu: { group: 'account', place: 2, title: 'Библиотека игр' } },
  { path: '/user/gamerCard', menu: { group: 'account', place: 6, title: 'Профиль игрока' } },
  { path: '/user/profile', menu: { group: 'account', place: 7, title: 'Данные аккаунта' } },
  { path: '/subscription', sitemap: true, leftBar: false },
  { path: '/subscription/support-us', sitemap: true, leftBar: false },
  { path: '/subscription/confirmation', noindex: true, leftBar: false },
  { path: '/subscription/**', leftBar: false },
]
