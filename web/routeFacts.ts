// Every area's page table in one list, for what runs outside the client: the
// shell copies' robots meta, sitemap.xml and the tests. In the client each
// area registers its own table into core (#core/utils/pageRegistry); a page's
// facts are written in its area's pageTable.ts, and the router's addresses are
// read from the page files by ./pageRoutes.mjs.
import { factsOf, robotsFor as robotsIn, sitemapPaths as sitemapIn, withoutLeftBar as withoutLeftBarIn, type PageFacts, type PageRow } from './core/utils/pageRegistry'
import { pages as corePages } from './core/pageTable'
import { pages as gamesPages } from './games/pageTable'
import { pages as accountPages } from './account/pageTable'
import { pages as socialPages } from './social/pageTable'
import { pages as publicPages } from './public/pageTable'
import { pages as adminPages } from './admin/pageTable'

export { ROBOTS_INDEX, ROBOTS_NOINDEX } from './core/utils/pageRegistry'

export const PAGE_TABLE: readonly PageRow[] = [...corePages, ...gamesPages, ...accountPages, ...socialPages, ...publicPages, ...adminPages]

export const pageFacts = (path: string): PageFacts => factsOf(path, PAGE_TABLE)
export const robotsFor = (path: string): string => robotsIn(path, PAGE_TABLE)
export const sitemapPaths: string[] = sitemapIn(PAGE_TABLE)
export const withoutLeftBar = (path: string, isStaff: boolean): boolean => withoutLeftBarIn(path, isStaff, PAGE_TABLE)
