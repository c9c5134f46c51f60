// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { PAGE_TABLE, ROBOTS_INDEX, ROBOTS_NOINDEX, pageFacts, robotsFor, sitemapPaths, withoutLeftBar } from './routeFacts'
import { existsSync, readdirSync, readFileSync } from 'node:fs'
import { LAYERS, parameterlessRoutes } from './pageRoutes.mjs'
import { mainMenu } from './core/utils/leftBarMenu'
import { registerPages } from './core/utils/pageRegistry'

registerPages(PAGE_TABLE)

describe('the route table', () => {
  it.each([
    ['/', ROBOTS_INDEX], ['/index.html', ROBOTS_INDEX], ['/games', ROBOTS_INDEX], ['/games/7', ROBOTS_INDEX],
    ['/404', ROBOTS_NOINDEX], ['/404.html', ROBOTS_NOINDEX], ['/subscription/confirmation', ROBOTS_NOINDEX],
    ['/subscription', ROBOTS_INDEX], ['/user', ROBOTS_NOINDEX], ['/user/library', ROBOTS_NOINDEX],
    ['/user/admin/users/3', ROBOTS_NOINDEX], ['/account/auth', ROBOTS_NOINDEX], ['/users', ROBOTS_INDEX],
  ])('%s is indexed as %s', (path, robots) => {
    expect(robotsFor(path)).toBe(robots)
  })

  it.each([
    ['/', false, true], ['/welcome', false, true], ['/about', false, true], ['/account/auth', false, true],
    ['/subscription', false, true], ['/subscription/confirmation', false, true], ['/subscription/support-us', false, true],
    ['/user/admin/dashboard', false, false], ['/user/admin/dashboard', true, true], ['/user/admin/users/3', true, true],
    ['/user/library', true, false], ['/games/7', false, false], ['/404', false, false], ['/auth/callback', false, false],
  ])('%s (staff %s) has no left bar: %s', (path, staff, without) => {
    expect(withoutLeftBar(path, staff)).toBe(without)
  })

  // The guard reads these off the matched route records.
  it.each([
    ['/user', true, false], ['/user/library', true, false], ['/user/messages/:threadId()', true, false],
    ['/user/admin', true, true], ['/user/admin/users/:id()', true, true],
    ['/account/auth', false, false], ['/auth/callback', false, false], ['/games/7', false, false], ['/', false, false],
  ])('%s: private %s, staff %s', (path, isPrivate, staff) => {
    const facts = pageFacts(path)
    expect([facts.private === true, facts.staff === true]).toEqual([isPrivate, staff])
  })

  it('holds every area\'s table, and each area registers its own in the client', async () => {
    for (const layer of LAYERS) {
      const { pages } = await import(`./${layer}/pageTable.ts`)
      expect(PAGE_TABLE).toEqual(expect.arrayContaining([...pages]))
      const plugins = new URL(`./${layer}/plugins/`, import.meta.url)
      const registers = existsSync(plugins) && readdirSync(plugins).some(name => /(^|\.)registerPages\.ts$/.test(name)
        && readFileSync(new URL(name, plugins), 'utf8').includes('registerPages(pages)'))
      expect(registers, layer).toBe(true)
    }
  })

  it('lists the sitemap in its order, every entry a page of its own', () => {
    expect(sitemapPaths).toEqual([
      '/', '/about', '/activities', '/communication', '/communities', '/games', '/genres-themes',
      '/guides', '/news', '/players', '/subscription', '/team-search', '/welcome',
      '/auth/callback', '/subscription/support-us',
    ])
    const pages = new Set(parameterlessRoutes())
    expect(sitemapPaths.filter(path => !pages.has(path))).toEqual([])
  })

  it('every main menu entry is a page of the router', () => {
    const pages = new Set(parameterlessRoutes())
    const paths = Object.values(mainMenu({ friendRequests: 0, unreadMessages: 0, unreadNotifications: 0 }))
      .flatMap(group => [group.mainPath, ...group.subItems.map(item => item.path)])
      .filter(path => path.startsWith('/'))
    expect(paths.filter(path => !pages.has(path))).toEqual([])
  })
})
