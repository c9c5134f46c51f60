// The public area's pages: the landing and about pages, the hub pages and the
// not-found page.
import type { PageRow } from '#core/utils/pageRegistry'

const hub = (path: string, place: number, title: string): PageRow => ({ path, sitemap: true, menu: { group: 'games', place, title } })

export const pages: readonly PageRow[] = [
  { path: '/', sitemap: true, leftBar: false },
  { path: '/about', sitemap: true, leftBar: false },
  { path: '/welcome', sitemap: true, leftBar: false },
  hub('/genres-themes', 2, 'Жанры и темы'),
  hub('/communities', 3, 'Сообщества'),
  hub('/players', 4, 'Игроки'),
  hub('/team-search', 5, 'Ищем тиммейта'),
  hub('/activities', 6, 'Активности'),
  hub('/communication', 7, 'Общение'),
  hub('/guides', 8, 'Помощь и прохождение'),
  hub('/news', 9, 'Новости'),
  { path: '/404', noindex: true },
]
