// The left bar's two menus, built from the areas' page facts, and the rules
// that mark their entries active.
import { registeredPages, type MenuBadgeKey, type MenuGroupKey, type PageMenuEntry, type PageRow } from './pageRegistry'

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

export type MenuCounts = Record<MenuBadgeKey, number>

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

// The bar's headings; their entries are the areas' page facts (menu).
const GROUPS: Record<MenuGroupKey, { menu: 'main' | 'game', title: string, glyph: string }> = {
  account: { menu: 'main', title: 'Твой Уголок', glyph: 'fa-house-heart' },
  games: { menu: 'main', title: 'Публичная зона', glyph: 'fa-group-arrows-rotate' },
  game: { menu: 'game', title: 'Меню Игры', glyph: 'fa-joystick' },
  community: { menu: 'game', title: 'Сообщество', glyph: 'fa-joystick' },
}

type MenuRow = PageRow & { menu: PageMenuEntry }

function menuRows(kind: 'main' | 'game', rows: readonly PageRow[]): MenuRow[] {
  return rows.filter((row): row is MenuRow => row.menu !== undefined && GROUPS[row.menu.group].menu === kind)
}

function buildMenu(kind: 'main' | 'game', rows: readonly PageRow[], item: (row: MenuRow) => MenuItem): Menu {
  const entries = menuRows(kind, rows)
  const menu: Menu = {}
  for (const [key, group] of Object.entries(GROUPS) as Array<[MenuGroupKey, typeof GROUPS[MenuGroupKey]]>) {
    const own = entries.filter(row => row.menu.group === key).sort((a, b) => a.menu.place - b.menu.place)
    if (group.menu !== kind || own.length === 0) continue
    const subItems = own.map(item)
    const opener = own.findIndex(row => row.menu.opens)
    menu[key] = {
      title: group.title,
      mainPath: opener < 0 ? '' : subItems[opener].path,
      icon: `fa-light ${group.glyph}`,
      iconActive: `fa-duotone fa-light ${group.glyph}`,
      subItems,
    }
  }
  return menu
}

// The game menu's addresses begin with this: "/games/[id]".
function gameTemplate(rows: readonly PageRow[]): string | null {
  const path = menuRows('game', rows)[0]?.path
  const at = path?.indexOf('[id]') ?? -1
  return at < 0 ? null : path!.slice(0, at + 4)
}

/** "/games/123" for any path under /games/123…; null when the segment does not begin with digits. */
export function gameBasePath(current: string, rows: readonly PageRow[] = registeredPages()): string | null {
  const template = gameTemplate(rows)
  if (!template) return null
  const [head] = template.split('[id]')
  if (!current.startsWith(head)) return null
  const digits = /^\d+/.exec(current.slice(head.length))
  return digits ? `${head}${digits[0]}` : null
}

export function mainMenu(counts: MenuCounts, rows: readonly PageRow[] = registeredPages()): Menu {
  return buildMenu('main', rows, ({ path, menu }) => ({ path, title: menu.title, ...menu.badge && { badge: counts[menu.badge] } }))
}

export function gameMenu(base: string, rows: readonly PageRow[] = registeredPages()): Menu {
  const template = gameTemplate(rows)
  return buildMenu('game', rows, ({ path, menu }) => ({ path: template ? path.replace(template, base) : path, title: menu.title }))
}

export function isGroupActive(current: string, group: MenuGroup): boolean {
  return isActivePath(current, group.mainPath) || group.subItems.some(item => isActivePath(current, item.path))
}

/** The open flags a route starts with: exactly the active groups. */
export function openFlagsFor(current: string, menu: Menu): Record<string, boolean> {
  return Object.fromEntries(Object.entries(menu).map(([key, group]) => [key, isGroupActive(current, group)]))
}
