// What core needs of the moderator panel's pages: one row for all of
// /user/admin. The panel's own row of each page (its names, sidebar entry
// and list settings) is in utils/panelPages.ts, which core never loads.
import type { PageRow } from '#core/utils/pageRegistry'

export const pages: readonly PageRow[] = [
  { path: '/user/admin/**', staff: true, leftBar: 'not-for-staff' },
]
