// The moderator panel's navigation: its eight groups, which entries the
// current address highlights, and which groups stand open.
import { adminNavGroups, adminPageRows } from './panelPages'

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

// The groups and entries of the panel's page table (panelPages.ts).
export const adminNavigation: readonly AdminNavGroup[] = adminNavGroups.map(([key, title, glyph]) => ({
  key,
  title,
  icon: `fa-light ${glyph}`,
  iconActive: `fa-duotone fa-light ${glyph}`,
  items: adminPageRows.filter(row => row.nav?.[0] === key).map(row => ({ path: `/user/admin/${row.path}`, title: row.nav![1] })),
}))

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
