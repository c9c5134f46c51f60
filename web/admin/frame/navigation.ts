// The moderator panel's navigation: its eight groups, which entries the
// current address highlights, and which groups stand open.

export interface AdminNavItem {
  path: string
  title: string
}

export interface AdminNavGroup {
  key: string
  title: string
  icon: string
  iconActive: string
  items: AdminNavItem[]
}

const group = (key: string, title: string, glyph: string, items: Array<[string, string]>): AdminNavGroup => ({
  key,
  title,
  icon: `fa-light ${glyph}`,
  iconActive: `fa-duotone fa-light ${glyph}`,
  items: items.map(([path, itemTitle]) => ({ path: `/user/admin/${path}`, title: itemTitle })),
})

export const adminNavigation: readonly AdminNavGroup[] = [
  group('overview', 'Обзор', 'fa-gauge-high', [
    ['dashboard', 'Дашборд'], ['cron', 'Cron-задачи'], ['tokens', 'Токены и интеграции'], ['notifications-test', 'Тест уведомлений'],
  ]),
  group('users', 'Пользователи', 'fa-users', [
    ['users', 'Список юзеров'], ['affiliates', 'Рефералка'], ['norvalis-config', 'Глобальный конфиг'],
  ]),
  group('content', 'Контент', 'fa-gamepad', [
    ['games', 'Игры'], ['achievements', 'Достижения'], ['comments', 'Комментарии к ачивкам'], ['game-platforms', 'Платформы игр'],
  ]),
  group('meta', 'Таксономии', 'fa-tags', [
    ['genres', 'Жанры'], ['themes', 'Темы'], ['perspectives', 'Перспективы'], ['visual-styles', 'Стили'],
    ['keywords', 'Ключевые слова'], ['franchises', 'Франшизы'], ['series', 'Серии'], ['engines', 'Движки'],
    ['developers', 'Разработчики'],
  ]),
  group('parsing', 'Парсинг', 'fa-spider', [
    ['parsing', 'Сводка по источникам'], ['parsing/hltb', 'HowLongToBeat'], ['parsing/stratege', 'Stratege'],
    ['parsing/psnprofiles', 'PSNProfiles'], ['parsing/trueachievements', 'TrueAchievements'],
  ]),
  group('finance', 'Финансы', 'fa-ruble-sign', [
    ['subscriptions', 'Подписки'], ['payments', 'Платежи'], ['subscription-types', 'Типы подписок'],
  ]),
  group('community', 'Сообщество', 'fa-comments', [['chat', 'Чаты'], ['friendships', 'Дружба']]),
  group('ecosystem', 'Экосистема', 'fa-seedling', [['ecosystem', 'Waits-лист']]),
]

// One final slash is dropped, except from "/" itself.
export function normalisePath(path: string): string {
  return path !== '' && path !== '/' && path.endsWith('/') ? path.slice(0, -1) : path
}

// An entry is current on its own address and on every address under it
// (/user/admin/chat covers the thread view /user/admin/chat/42).
export function isCurrentItem(itemPath: string, routePath: string): boolean {
  const item = normalisePath(itemPath)
  if (item === '') return false
  const current = normalisePath(routePath)
  return current === item || current.startsWith(`${item}/`)
}

export function isActiveGroup(navGroup: AdminNavGroup, routePath: string): boolean {
  return navGroup.items.some(item => isCurrentItem(item.path, routePath))
}

export type OpenedByHand = Record<string, boolean>

// At creation and after every move: the groups of the current page are
// marked open; no mark is ever cleared here.
export function markActiveGroups(opened: OpenedByHand, routePath: string, groups: readonly AdminNavGroup[] = adminNavigation): OpenedByHand {
  const next = { ...opened }
  for (const navGroup of groups) if (isActiveGroup(navGroup, routePath)) next[navGroup.key] = true
  return next
}

// A header click: an accordion over the marks. The current group stays shown
// open anyway (isGroupOpen), so its click only clears its mark.
export function toggleGroup(opened: OpenedByHand, key: string, groups: readonly AdminNavGroup[] = adminNavigation): OpenedByHand {
  const next: OpenedByHand = {}
  for (const navGroup of groups) next[navGroup.key] = false
  next[key] = !opened[key]
  return next
}

export function isGroupOpen(opened: OpenedByHand, navGroup: AdminNavGroup, routePath: string): boolean {
  return opened[navGroup.key] === true || isActiveGroup(navGroup, routePath)
}
