// The moderator panel's pages: what core needs of them (one row for all of
// /user/admin), and the panel's own facts: each page's name and header, and
// the sidebar's groups and entries in their order.
import type { PageRow } from '#core/utils/pageRegistry'

export const pages: readonly PageRow[] = [
  { path: '/user/admin/**', staff: true, leftBar: 'not-for-staff' },
]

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
}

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
  { path: 'genres', name: 'Жанры', nav: ['meta', 'Жанры'] },
  { path: 'themes', name: 'Темы', nav: ['meta', 'Темы'] },
  { path: 'perspectives', name: 'Перспективы', nav: ['meta', 'Перспективы'] },
  { path: 'visual-styles', name: 'Визуальные стили', nav: ['meta', 'Стили'] },
  { path: 'keywords', name: 'Ключевые слова', nav: ['meta', 'Ключевые слова'] },
  { path: 'franchises', name: 'Франшизы', nav: ['meta', 'Франшизы'] },
  { path: 'series', name: 'Серии игр', nav: ['meta', 'Серии'] },
  { path: 'engines', name: 'Игровые движки', nav: ['meta', 'Движки'] },
  { path: 'developers', name: 'Разработчики', header: 'Разработчики и издатели', nav: ['meta', 'Разработчики'] },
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
