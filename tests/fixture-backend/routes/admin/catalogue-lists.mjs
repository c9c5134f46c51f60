// The catalogue's read-only lists: the nine taxonomies and the three content
// lists (achievements, their discussion entries, game-platform records). The
// default rows hold the cases the pages must draw; the filters the pages
// send are applied to them. Rows a test sets through /__control/admin/rows
// replace a list whole and are paged unfiltered.
import { listPage } from './list.mjs'

const LOGO = 'data:image/svg+xml,%3Csvg xmlns="http://www.w3.org/2000/svg" width="28" height="28"%3E%3Crect width="28" height="28" fill="%237c3aed"/%3E%3C/svg%3E'

const taxonomies = {
  'genres/': [
    { id: 1, title_rus: '', title_en: 'Roguelike', parent_title: 'Ролевые', is_community: true, is_confirmed: false, games_count: 12000 },
    { id: 2, title_rus: 'Ролевые', title_en: 'RPG', parent_title: null, is_community: false, is_confirmed: true, games_count: 845 },
    { id: 3, title_rus: 'Метроидвания', title_en: 'Metroidvania', parent_title: 'Платформер', is_community: false },
  ],
  'themes/': [
    { id: 11, title_rus: 'Фэнтези', title_en: 'Fantasy', is_community: false, is_confirmed: true, games_count: 3120 },
    { id: 12, title_rus: 'Киберпанк', title_en: 'Cyberpunk', is_community: true, is_confirmed: false, games_count: 87 },
  ],
  'visual-styles/': [
    { id: 21, title_rus: 'Пиксель-арт', title_en: 'Pixel art', is_community: true, is_confirmed: true, games_count: 1502 },
    { id: 22, title_rus: 'Реализм', title_en: 'Realism', is_community: false, is_confirmed: null, games_count: 40 },
  ],
  'perspectives/': [
    { id: 31, title_rus: 'От первого лица', title_en: 'First person', games_count: 5400 },
    { id: 32, title_rus: '', title_en: 'Bird view / Isometric', games_count: 2 },
  ],
  'keywords/': [
    { id: 41, title_rus: 'Путешествия во времени', title_en: 'time travel', games_count: 310 },
    { id: 42, title_rus: null, title_en: 'roguelite' },
  ],
  'franchises/': [
    { id: 51, title: 'Final Fantasy', games_count: 96 },
    { id: 52, title: 'Mario', games_count: 230 },
  ],
  'game-series/': [
    { id: 61, title: 'The Legend of Zelda', games_count: 41 },
    { id: 62, title: 'Half-Life', games_count: 7 },
  ],
  'engines/': [
    { id: 71, name: 'Unreal Engine 5', image: LOGO, games_count: 1240 },
    { id: 72, name: 'RE Engine', image: '', games_count: 19 },
    { id: 73, name: 'Source', games_count: 12 },
  ],
  'developers/': [
    { id: 81, name: 'Valve', image: LOGO, games_count: 44 },
    { id: 82, name: 'Larian Studios', image: null, games_count: 12 },
  ],
}

const ICON = LOGO

/** `count` achievements with ids from `from`, their fields varied by index. */
export function makeAchievements(count, { from = 1 } = {}) {
  const grades = ['BRONZE', 'SILVER', 'GOLD', 'PLATINUM', null]
  return Array.from({ length: count }, (_, i) => {
    const id = from + i
    return {
      id,
      icon: i % 4 === 3 ? '' : ICON,
      title: `Достижение ${id}`,
      title_en: i % 3 === 0 ? '' : `Achievement ${id}`,
      description: `Описание достижения ${id}: пройдите уровень ${i % 40 + 1} без единой ошибки.`,
      game_id: 1000 + (i % 50),
      game_title: `Игра ${1000 + (i % 50)}`,
      group: ['', 'default', `DLC ${i % 5}`][i % 3],
      rarity_ps: grades[i % grades.length],
      rarity_xbox: i % 2 === 0 ? 10 * (i % 9 + 1) : null,
      hidden: i % 11 === 0,
      flags: i % 7 === 0 ? undefined : { missable: i % 2 === 0, story: i % 3 === 0, grind: i % 5 === 0, online: i % 4 === 0, confirmed: i % 6 === 0 },
      comments_count: i % 8,
    }
  })
}

const achievements = [
  {
    id: 101, icon: ICON, title: 'Конец пути', title_en: 'End of the Road', description: 'Пройдите сюжет.',
    game_id: 7, game_title: 'Ведьмак 3', group: 'default', rarity_ps: 'GOLD', rarity_xbox: 50, hidden: true,
    flags: { story: true, grind: true, missable: true, unmissable: false, confirmed: true }, comments_count: 3,
  },
  {
    id: 102, icon: '', title: '', title_en: '', description: 'Без названия.', game_id: 7, game_title: 'Ведьмак 3',
    group: '', rarity_ps: null, rarity_xbox: null, hidden: false, flags: { unmissable: true, confirmed: true }, comments_count: 0,
  },
  {
    id: 103, icon: ICON, title: 'Кровь и вино', title_en: null, description: 'Дополнение.', game_id: 7, game_title: 'Ведьмак 3',
    group: 'Blood and Wine', rarity_ps: 'BRONZE', hidden: false, comments_count: 1,
  },
  {
    id: 104, icon: ICON, title: 'Вместе', description: 'Сыграйте по сети.', game_id: 9, game_title: 'Portal 2',
    flags: { online: true, multiplayer: true, next_playthrough: true }, comments_count: null,
  },
]

const comments = [
  {
    id: 201, author_id: 7, author_nickname: 'spam_bot', created_at: '2026-12-14T16:05:09+03:00',
    content: '<img src=x onerror=alert(1)>', link_url: 'javascript:alert(1)', link_title: 'Бесплатные ключи',
    parent_comment: null, game_id: 7, game_title: 'Ведьмак 3', achievement_id: 12, achievement_title: 'Конец пути',
    likes: 0, dislikes: 14, replies_count: 1,
  },
  {
    id: 202, author_id: 8, author_nickname: 'geralt', created_at: '2026-12-13T09:00:00+03:00',
    content: 'Гайд по концовкам', link_url: 'https://example.com/guide', link_title: '',
    parent_comment: null, game_id: 7, game_title: 'Ведьмак 3', achievement_id: 12, achievement_title: 'Конец пути',
    likes: 21, dislikes: 0, replies_count: 0,
  },
  {
    id: 203, author_id: 7, author_nickname: 'spam_bot', created_at: null,
    content: 'Спасибо, помогло', link_url: '', link_title: '',
    parent_comment: 5, game_id: 9, game_title: 'Portal 2', achievement_id: 30, achievement_title: 'Вместе',
    likes: 3, dislikes: 1, replies_count: 0,
  },
  {
    id: 204, author_id: 9, author_nickname: 'ciri', created_at: '2026-12-12T20:30:00+03:00',
    content: 'Смотрите видео', link_url: 'HTTPS://Video.Example.com/watch?v=1', link_title: 'Видео',
    parent_comment: null, game_id: 9, game_title: 'Portal 2', achievement_id: 30, achievement_title: 'Вместе',
    likes: 5, dislikes: 2, replies_count: 12,
  },
  {
    id: 205, author_id: 10, author_nickname: 'yen', created_at: '2026-12-11T10:00:00+03:00',
    content: 'Ссылка без схемы', link_url: '//evil.example/x', link_title: 'Гайд',
    parent_comment: null, game_id: 7, game_title: 'Ведьмак 3', achievement_id: 12, achievement_title: 'Конец пути',
    likes: 0, dislikes: 0, replies_count: 0,
  },
]

const gamePlatforms = [
  { id: 301, game_id: 7, game_title: 'Ведьмак 3', platform_title: 'Steam', game_id_on_platform: '292030', is_default: true },
  { id: 302, game_id: 7, game_title: 'Ведьмак 3', platform_title: 'PlayStation', game_id_on_platform: 'NPWR07913_00', is_default: false },
  { id: 303, game_id: 7, game_title: 'Ведьмак 3', platform_title: 'Xbox', game_id_on_platform: '1039210', is_default: false },
  { id: 304, game_id: 9, game_title: 'Portal 2', platform_title: 'Nintendo Switch', game_id_on_platform: '0100ABF008968000', is_default: false },
  { id: 305, game_id: 9, game_title: 'Portal 2', platform_title: 'Steam', game_id_on_platform: '620', is_default: true },
]

const empty = value => value === undefined || value === null || value === ''
const sameId = (field, value) => row => String(row[field]) === value

// What each list's filter keys keep, by the value the page sends.
const filters = {
  is_community: value => row => value !== 'true' || row.is_community === true,
  is_confirmed: value => row => (value === 'false' ? row.is_confirmed !== true : row.is_confirmed === true),
  missing_translation: () => row => empty(row.title_en),
  missing_group: () => row => empty(row.group) || row.group === 'default',
  unconfirmed: () => row => row.flags?.confirmed !== true,
  with_link: () => row => !empty(row.link_url),
  achievement_id: value => sameId('achievement_id', value),
  author_id: value => sameId('author_id', value),
  platform: value => row => row.platform_title === value,
}

const filtered = rows => ({ url }) => {
  let kept = rows
  for (const [key, value] of url.searchParams) {
    if (filters[key]) kept = kept.filter(filters[key](value))
  }
  return [200, listPage(kept, url.searchParams)]
}

export const routes = {
  ...Object.fromEntries(Object.entries(taxonomies).map(([path, rows]) => [`GET ${path}`, filtered(rows)])),
  'GET achievements-list/': filtered(achievements),
  'GET achievement-comments/': filtered(comments),
  'GET game-platforms/': filtered(gamePlatforms),
}
