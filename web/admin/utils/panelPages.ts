// The moderator panel's pages, one row each. From a row follow the page's
// route name, its head title and header, its sidebar entry and, on a
// taxonomy page, what the page lists and how. Pages with a parameter put
// their own header title once their record is loaded.
import { taxonomyLists } from '../api/lists'
import type { TaxonomyColumn, TaxonomyPageSettings } from '../types/taxonomy'

export type AdminNavGroupKey = 'overview' | 'users' | 'content' | 'meta' | 'parsing' | 'finance' | 'community' | 'ecosystem'

// Key, title and icon glyph of each sidebar group, in the sidebar's order.
export const adminNavGroups: ReadonlyArray<readonly [AdminNavGroupKey, string, string]> = [
  ['overview', 'Обзор', 'fa-gauge-high'],
  ['users', 'Пользователи', 'fa-users'],
  ['content', 'Контент', 'fa-gamepad'],
  ['meta', 'Таксономии', 'fa-tags'],
  ['parsing', 'Парсинг', 'fa-spider'],
  ['finance', 'Финансы', 'fa-ruble-sign'],
  ['community', 'Сообщество', 'fa-comments'],
  ['ecosystem', 'Экосистема', 'fa-seedling'],
]

export interface AdminPageRow {
  // The address under /user/admin/, as the page file names it ("users/[id]").
  path: string
  // The page's name: the head title before the panel's suffix, and its header.
  name?: string
  // The header, where it differs from the name.
  header?: string
  // A head title of its own, without the panel's suffix.
  pageTitle?: string
  // The sidebar entry: its group and its text. Entries keep this table's order.
  nav?: readonly [AdminNavGroupKey, string]
  // A taxonomy page's list.
  taxonomy?: TaxonomyPageSettings
}

const titles: TaxonomyColumn[] = [{ field: 'title_rus', header: 'RUS' }, { field: 'title_en', header: 'EN' }]
const BY_TITLE = 'Поиск по названию (рус/eng)'

export const adminPageRows: readonly AdminPageRow[] = [
  { path: 'dashboard', name: 'Дашборд', nav: ['overview', 'Дашборд'] },
  { path: 'cron', name: 'Cron-задачи', nav: ['overview', 'Cron-задачи'] },
  { path: 'tokens', name: 'Токены и интеграции', nav: ['overview', 'Токены и интеграции'] },
  { path: 'notifications-test', name: 'Тест уведомлений', nav: ['overview', 'Тест уведомлений'] },
  { path: 'users', name: 'Пользователи', nav: ['users', 'Список юзеров'] },
  { path: 'users/[id]', name: 'Юзер' },
  { path: 'affiliates', name: 'Рефералка', header: 'Реферальная система', nav: ['users', 'Рефералка'] },
  { path: 'norvalis-config', name: 'Глобальный конфиг', nav: ['users', 'Глобальный конфиг'] },
  { path: 'games', pageTitle: 'Список игр на портале Норвалис', header: 'Игры', nav: ['content', 'Игры'] },
  { path: 'achievements', name: 'Достижения', nav: ['content', 'Достижения'] },
  { path: 'comments', name: 'Комментарии к ачивкам', nav: ['content', 'Комментарии к ачивкам'] },
  { path: 'game-platforms', name: 'Платформы игр', nav: ['content', 'Платформы игр'] },
  {
    path: 'genres', name: 'Жанры', nav: ['meta', 'Жанры'],
    taxonomy: {
      endpoint: taxonomyLists.genres, description: 'Genre — иерархия, community-теги',
      columns: [...titles, { field: 'parent_title', header: 'Родитель' }], searchPlaceholder: BY_TITLE, communityFilter: true, cell: 'title',
    },
  },
  {
    path: 'themes', name: 'Темы', nav: ['meta', 'Темы'],
    taxonomy: {
      endpoint: taxonomyLists.themes, description: 'Theme — тематика игр',
      columns: titles, searchPlaceholder: BY_TITLE, communityFilter: true, cell: 'title',
    },
  },
  {
    path: 'perspectives', name: 'Перспективы', nav: ['meta', 'Перспективы'],
    taxonomy: {
      endpoint: taxonomyLists.perspectives, description: 'PlayerPerspective — от первого/третьего лица, top-down и т.п.',
      columns: titles, searchPlaceholder: 'Поиск по названию', communityFilter: false,
    },
  },
  {
    path: 'visual-styles', name: 'Визуальные стили', nav: ['meta', 'Стили'],
    taxonomy: {
      endpoint: taxonomyLists.visualStyles, description: 'VisualStyle — пиксель-арт, реализм, стилизация',
      columns: titles, searchPlaceholder: 'Поиск', communityFilter: true, cell: 'title',
    },
  },
  {
    path: 'keywords', name: 'Ключевые слова', nav: ['meta', 'Ключевые слова'],
    taxonomy: {
      endpoint: taxonomyLists.keywords, description: 'Keyword — теги от IGDB',
      columns: titles, searchPlaceholder: 'Поиск', communityFilter: false,
    },
  },
  {
    path: 'franchises', name: 'Франшизы', nav: ['meta', 'Франшизы'],
    taxonomy: {
      endpoint: taxonomyLists.franchises, description: 'Franchise — Mario, Star Wars, Final Fantasy и т.п.',
      columns: [{ field: 'title', header: 'Название' }], searchPlaceholder: 'Поиск', communityFilter: false,
    },
  },
  {
    path: 'series', name: 'Серии игр', nav: ['meta', 'Серии'],
    taxonomy: {
      endpoint: taxonomyLists.series, description: 'GameSeries — последовательность связанных игр',
      columns: [{ field: 'title', header: 'Название' }], searchPlaceholder: 'Поиск', communityFilter: false,
    },
  },
  {
    path: 'engines', name: 'Игровые движки', nav: ['meta', 'Движки'],
    taxonomy: {
      endpoint: taxonomyLists.engines, description: 'GameEngine — Unreal, Unity, RE Engine и т.п.',
      columns: [{ field: 'name', header: 'Название' }], searchPlaceholder: 'Поиск', communityFilter: false, cell: 'name',
    },
  },
  {
    path: 'developers', name: 'Разработчики', header: 'Разработчики и издатели', nav: ['meta', 'Разработчики'],
    taxonomy: {
      endpoint: taxonomyLists.developers, description: 'GameDeveloper — компании, разрабатывающие и издающие игры',
      columns: [{ field: 'name', header: 'Название' }], searchPlaceholder: 'Поиск по имени', communityFilter: false, cell: 'name',
    },
  },
  { path: 'parsing', name: 'Парсинг', nav: ['parsing', 'Сводка по источникам'] },
  { path: 'parsing/[source]', pageTitle: 'Источник • Парсинг', header: 'Источник' },
  // The per-source page under the addresses of its sources.
  { path: 'parsing/hltb', nav: ['parsing', 'HowLongToBeat'] },
  { path: 'parsing/stratege', nav: ['parsing', 'Stratege'] },
  { path: 'parsing/psnprofiles', nav: ['parsing', 'PSNProfiles'] },
  { path: 'parsing/trueachievements', nav: ['parsing', 'TrueAchievements'] },
  { path: 'subscriptions', name: 'Подписки', nav: ['finance', 'Подписки'] },
  { path: 'payments', name: 'Платежи', nav: ['finance', 'Платежи'] },
  { path: 'subscription-types', name: 'Типы подписок', nav: ['finance', 'Типы подписок'] },
  { path: 'chat', name: 'Чаты', nav: ['community', 'Чаты'] },
  { path: 'chat/[id]', name: 'Тред чата' },
  { path: 'friendships', name: 'Дружба', nav: ['community', 'Дружба'] },
  { path: 'ecosystem', name: 'Экосистема', header: 'Экосистема • Wait-листы', nav: ['ecosystem', 'Waits-лист'] },
]

const ADMIN_TITLE_SUFFIX = ' • Панель Модера'

// "users/[id]" is the route "user-admin-users-id"; "users" is users/index.vue's.
export const adminRouteName = (path: string): string => `user-admin-${path.replace(/\//g, '-').replace(/[[\]]/g, '')}`

interface AdminPageNames {
  // The head title before the site-wide template.
  pageTitle: string
  header: string
}

// The head title and header of each named page, by route name.
export const adminPages: Readonly<Record<string, AdminPageNames>> = Object.fromEntries(adminPageRows
  .filter(row => row.name !== undefined || row.pageTitle !== undefined)
  .map(row => [adminRouteName(row.path), {
    pageTitle: row.pageTitle ?? `${row.name}${ADMIN_TITLE_SUFFIX}`,
    header: row.header ?? row.name ?? '',
  }]))

// The list of each taxonomy page, by route name.
export const taxonomyPages: Readonly<Record<string, TaxonomyPageSettings>> = Object.fromEntries(adminPageRows
  .flatMap(row => row.taxonomy ? [[adminRouteName(row.path), row.taxonomy]] : []))

// The per-source parsing page is titled by its source's label.
export const parsingSourceTitle = (label: string | null | undefined): string => `${label || 'Источник'} • Парсинг`
