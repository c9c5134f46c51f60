// The game pages: the catalogue, and each game's menu in the left bar.
import type { MenuGroupKey, PageRow } from '#core/utils/pageRegistry'

// A group of the game menu in its order; its first entry is the header's address.
const gameMenuGroup = (group: MenuGroupKey, entries: Array<[string, string]>): PageRow[] => entries.map(([path, title], i) =>
  ({ path: `/games/[id]${path}`, menu: { group, place: i + 1, title, ...i === 0 && { opens: true as const } } }))

export const pages: readonly PageRow[] = [
  { path: '/games', sitemap: true, menu: { group: 'games', place: 1, title: 'Игры' } },
  ...gameMenuGroup('game', [
    ['', 'Лента'], ['/my-progress', 'Мой прогресс'], ['/my-notes', 'Мои заметки'], ['/about-the-game', 'Об игре'],
    ['/content-and-news', 'Новости и статьи'], ['/walkthrough', 'Прохождение'], ['/achivements', 'Достижения'],
  ]),
  ...gameMenuGroup('community', [
    ['/community', 'Игроки'], ['/community/coop', 'Кооператив'], ['/community/topics', 'Общение и Форумы'],
    ['/community/talks', 'Беседки'], ['/community/events', 'События'], ['/community/tournaments', 'Турниры'],
  ]),
]
