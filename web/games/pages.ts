// The game pages: the catalogue, and each game's menu in the left bar.
import type { MenuGroupKey, PageRow } from '#core/utils/pageRegistry'

const game = (group: MenuGroupKey, path: string, place: number, title: string, opens?: true): PageRow =>
  ({ path: `/games/[id]${path}`, menu: { group, place, title, ...opens && { opens } } })

export const pages: readonly PageRow[] = [
  { path: '/games', sitemap: true, menu: { group: 'games', place: 1, title: 'Игры' } },
  game('game', '', 1, 'Лента', true),
  game('game', '/my-progress', 2, 'Мой прогресс'),
  game('game', '/my-notes', 3, 'Мои заметки'),
  game('game', '/about-the-game', 4, 'Об игре'),
  game('game', '/content-and-news', 5, 'Новости и статьи'),
  game('game', '/walkthrough', 6, 'Прохождение'),
  game('game', '/achivements', 7, 'Достижения'),
  game('community', '/community', 1, 'Игроки', true),
  game('community', '/community/coop', 2, 'Кооператив'),
  game('community', '/community/topics', 3, 'Общение и Форумы'),
  game('community', '/community/talks', 4, 'Беседки'),
  game('community', '/community/events', 5, 'События'),
  game('community', '/community/tournaments', 6, 'Турниры'),
]
