// @vitest-environment node
// The panel's page table against the page files: a page without its row
// would have no title or header, a taxonomy page without its list would not
// draw at all, and a row whose file was renamed would lead nowhere.
import { describe, expect, it } from 'vitest'
import { readdirSync, readFileSync } from 'node:fs'
import { routeOfPageFile } from '../../pageRoutes.mjs'
import { adminPageRows, adminPages, adminRouteName, taxonomyPages } from './panelPages'

const PAGES = new URL('../pages/user/admin/', import.meta.url)
// Each page file with its address under /user/admin/ ("users/index.vue" is "users").
const pageFiles = readdirSync(PAGES, { recursive: true, encoding: 'utf8' }).filter(file => file.endsWith('.vue'))
  .map(file => ({ file, path: routeOfPageFile(file).slice(1), text: readFileSync(new URL(file, PAGES), 'utf8') }))
const paths = pageFiles.map(page => page.path)
// A row's page file: its own, or the one with a parameter in the place of
// its last segment ("parsing/hltb" is "parsing/[source]").
const parent = (path: string) => path.replace(/[^/]*$/, '')
const fileOf = (path: string) => paths.find(file => file === path)
  ?? paths.find(file => /\[\w+\]$/.test(file) && parent(file) === parent(path))

describe('the panel\'s page table', () => {
  it.each(pageFiles.map(page => [page.path, page] as const))('%s has its row: a head title, a header, and a list where it draws a taxonomy list', (path, page) => {
    expect(adminPages[adminRouteName(path)]).toEqual({ pageTitle: expect.any(String), header: expect.any(String) })
    expect(taxonomyPages[adminRouteName(path)] !== undefined).toBe(page.text.includes('<TaxonomyListPage'))
  })

  it.each(adminPageRows.map(row => row.path))('%s names a page file', (path) => {
    expect(fileOf(path)).toBeDefined()
  })

  it('names each route once', () => {
    const names = adminPageRows.map(row => adminRouteName(row.path))
    expect(new Set(names).size).toBe(names.length)
  })
})
