// The moderator pages' names, by route name, from the panel's page table
// (web/admin/pageTable.ts): the page title handed to the head manager and the
// header's title. Pages with a parameter put their own header title once
// their record is loaded.
import { adminPageRows } from '../pageTable'

export const ADMIN_TITLE_SUFFIX = ' • Панель Модера'

export interface AdminPageNames {
  // The head title before the site-wide template.
  pageTitle: string
  header: string
}

// "users/[id]" is the route "user-admin-users-id"; "users" is users/index.vue's.
const routeName = (path: string) => `user-admin-${path.replace(/\//g, '-').replace(/[[\]]/g, '')}`

export const adminPages: Readonly<Record<string, AdminPageNames>> = Object.fromEntries(adminPageRows
  .filter(row => row.name !== undefined || row.pageTitle !== undefined)
  .map(row => [routeName(row.path), {
    pageTitle: row.pageTitle ?? `${row.name}${ADMIN_TITLE_SUFFIX}`,
    header: row.header ?? row.name ?? '',
  }]))

// The per-source parsing page is titled by its source's label.
export const parsingSourceTitle = (label: string | null | undefined): string => `${label || 'Источник'} • Парсинг`
