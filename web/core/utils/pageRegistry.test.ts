// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { factsOf, registerPages, registeredPages, sitemapPaths, type PageRow } from './pageRegistry'

const rows: PageRow[] = [
  { path: '/zone/**', noindex: true, private: true },
  { path: '/zone/inner/**', staff: true, leftBar: 'not-for-staff' },
  { path: '/zone/inner/open', noindex: undefined, leftBar: false },
  { path: '/b', sitemap: true },
  { path: '/a/b', sitemap: true },
  { path: '/a', sitemap: true },
  { path: '/', sitemap: true },
  { path: '/c/**', sitemap: true },
]

describe('an address\'s facts', () => {
  it.each([
    ['/zone', { noindex: true, private: true }],
    ['/zone/page/', { noindex: true, private: true }],
    ['/zone/inner/3', { noindex: true, private: true, staff: true, leftBar: 'not-for-staff' }],
    // Its own row over the prefixes; a fact left undefined is inherited.
    ['/zone/inner/open', { noindex: true, private: true, staff: true, leftBar: false }],
    ['/zonex', {}],
    ['/b.html', { sitemap: true }],
  ])('%s: %o', (path, facts) => {
    expect(factsOf(path, rows)).toEqual(facts)
  })

  it('lists the sitemap shallow first, each depth in alphabetical order, prefix rows left out', () => {
    expect(sitemapPaths(rows)).toEqual(['/', '/a', '/b', '/a/b'])
  })
})

describe('the registry', () => {
  it('takes each area\'s rows once and refuses a second row for the same address', () => {
    registerPages(rows)
    registerPages(rows)
    expect(registeredPages()).toEqual(rows)
    expect(() => registerPages([{ path: '/a' }])).toThrow('/a')
  })
})
