// The left bar's two menus and the rules that mark their entries active.

export interface MenuItem {
  path: string
  title: string
  badge?: number
}

export interface MenuGroup {
  title: string
  mainPath: string
  icon: string
  iconActive: string
  subItems: MenuItem[]
}

export type Menu = Record<string, MenuGroup>

export interface MenuCounts {
  friendRequests: number
  unreadMessages: number
  unreadNotifications: number
}

function normalise(path: string): string {
  return path !== '/' && path.endsWith('/') ? path.slice(0, -1) : path
}

/** Whether `path` is the current route's path or one of its ancestors. Empty is never active. */
export function isActivePath(current: string, path: string): boolean {
  if (!path) return false
  const target = normalise(path)
  const here = normalise(current)
  return here === target || here.startsWith(`${target}/`)
}

/** "/games/123" for any path under /games/123…; null when the segment does not begin with digits. */
export function gameBasePath(current: string): string | null {
  const match = /^\/games\/(\d+)/.exec(current)
  return match ? `/games/${match[1]}` : null
}

export function isGamePath(current: string): boolean {
  return current.startsWith('/games/')
}

export function mainMenu(counts: MenuCounts): Menu {
  return {
    account: {
      title: 'Твой Уголок',
      mainPath: '/user/dashboard',
      icon: 'fa-light fa-house-heart',
      iconActive: 'fa-duotone fa-light fa-house-heart',
      subItems: [
        { path: '/user/dashboard', title: 'Актуальное', badge: counts.friendRequests },
        { path: '/user/library', title: 'Библиотека игр' },
        { path: '/user/friends', title: 'Друзья', badge: counts.friendRequests },
        { path: '/user/messages', title: 'Сообщения', badge: counts.unreadMessages },
        { path: '/user/notifications', title: 'Уведомления', badge: counts.unreadNotifications },
        { path: '/user/gamerCard', title: 'Профиль игрока' },
        { path: '/user/profile', title: 'Данные аккаунта' },
      ],
    },
    games: {
      title: 'Публичная зона',
      mainPath: '',
      icon: 'fa-light fa-group-arrows-rotate',
      iconActive: 'fa-duotone fa-light fa-group-arrows-rotate',
      subItems: [
        { path: '/games', title: 'Игры' },
        { path: '/genres-themes', title: 'Жанры и темы' },
        { path: '/communities', title: 'Сообщества' },
        { path: '/players', title: 'Игроки' },
        { path: '/team-search', title: 'Ищем тиммейта' },
        { path: '/activities', title: 'Активности' },
        { path: '/communication', title: 'Общение' },
        { path: '/guides', title: 'Помощь и прохождение' },
        { path: '/news', title: 'Новости' },
      ],
    },
  }
}

export function gameMenu(base: string): Menu {
  const icon = 'fa-light fa-joystick'
  const iconActive = 'fa-duotone fa-light fa-joystick'
  return {
    game: {
      title: 'Меню Игры',
      mainPath: base,
      icon,
      iconActive,
      subItems: [
        { path: base, title: 'Лента' },
        { path: `${base}/my-progress`, title: 'Мой прогресс' },
        { path: `${base}/my-notes`, title: 'Мои заметки' },
        { path: `${base}/about-the-game`, title: 'Об игре' },
        { path: `${base}/content-and-news`, title: 'Новости и статьи' },
        { path: `${base}/walkthrough`, title: 'Прохождение' },
        { path: `${base}/achivements`, title: 'Достижения' },
      ],
    },
    community: {
      title: 'Сообщество',
      mainPath: `${base}/community`,
      icon,
      iconActive,
      subItems: [
        { path: `${base}/community`, title: 'Игроки' },
        { path: `${base}/community/coop`, title: 'Кооператив' },
        { path: `${base}/community/topics`, title: 'Общение и Форумы' },
        { path: `${base}/community/talks`, title: 'Беседки' },
        { path: `${base}/community/events`, title: 'События' },
        { path: `${base}/community/tournaments`, title: 'Турниры' },
      ],
    },
  }
}

export function isGroupActive(current: string, group: MenuGroup): boolean {
  return isActivePath(current, group.mainPath) || group.subItems.some(item => isActivePath(current, item.path))
}

/** The open flags a route starts with: exactly the active groups. */
export function openFlagsFor(current: string, menu: Menu): Record<string, boolean> {
  return Object.fromEntries(Object.entries(menu).map(([key, group]) => [key, isGroupActive(current, group)]))
}
