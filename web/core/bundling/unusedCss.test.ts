import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { afterEach, describe, expect, it } from 'vitest'
import { classesOf, dropUnreferencedAtRules, dropUnusedEntryRules, dropUnusedRules, makeClassFilter, namesIn, wrapLaterPageImports } from './unusedCss'

describe('classesOf', () => {
  it.each([
    ['.p-button', ['p-button']],
    ['.md\\:col-5', ['md:col-5']],
    ['.p-button.p-button-icon-only .p-button-label', ['p-button', 'p-button-icon-only', 'p-button-label']],
    ['input[type="text"]', []],
    ['.w-1\\/2:hover', ['w-1/2']],
  ])('%s', (selector, classes) => {
    expect(classesOf(selector)).toEqual(classes)
  })
})

describe('dropUnusedRules', () => {
  const scripts = ['e("div",{class:"grid md:col-5 p-button p-component"})', 'const c=`p-button-${t.severity}`', 'x="fa-arrow-left"']
  const used = makeClassFilter(namesIn(scripts))

  it('keeps the rules of named classes, of classes a script completes, and rules without classes', () => {
    const css = [
      'body{margin:0}',
      '.grid{display:flex}',
      '.md\\:col-5{width:41%}',
      '.p-button.p-button-help{color:purple}',
      '.fa-arrow-left{--fa:"\\f060"}',
      '[data-pc]{outline:0}',
    ].join('')
    expect(dropUnusedRules(css, used)).toBe(css)
  })

  it('drops rules and selectors whose classes no script names, and empty media queries', () => {
    const css = '.p-datatable{border:0}.grid,.col-7{display:flex}@media (min-width:768px){.md\\:col-7{width:58%}}.fa-steam{--fa:"\\f1b6"}'
    expect(dropUnusedRules(css, used)).toBe('.grid{display:flex}')
  })

  it('keeps keyframe steps and font faces', () => {
    const css = '@keyframes p-spin{0%{transform:rotate(0)}to{transform:rotate(1turn)}}@font-face{font-family:x;src:url(x.woff2)}'
    expect(dropUnusedRules(css, used)).toBe(css)
  })

  it('does not take a bare two-letter prefix as a completion', () => {
    const loose = makeClassFilter(namesIn(['n="p-"+x']))
    expect(loose('p-datatable')).toBe(false)
  })
})

describe('dropUnreferencedAtRules', () => {
  const face = (family: string) => `@font-face{font-family:${family};src:url(x.woff2)}`
  it.each([
    ['an animation a rule names', '.fa-spin{animation-name:fa-spin}@keyframes fa-spin{to{transform:rotate(1turn)}}', true],
    ['an animation in the shorthand', '.s{animation:fa-spin 2s linear}@keyframes fa-spin{to{opacity:0}}', true],
    ['an animation nobody names', '.fa-spin{animation-name:fa-spin}@keyframes fa-beat{to{opacity:0}}', false],
    ['a face named in a family list', `.fa{font-family:'Font Awesome 6 Free','Solid'}${face('"Font Awesome 6 Free"')}`, true],
    ['a face named in a custom property', `:root{--fa-font-solid:normal 900 1em/1 "Font Awesome 6 Free"}${face('"Font Awesome 6 Free"')}`, true],
    ['a face named bare', `.x{font-family:Inter,sans-serif}${face('Inter')}`, true],
    ['a face of several words named bare', `.x{font-family:Open Sans,sans-serif}${face('"Open Sans"')}`, true],
    ['an older family nobody names', `.fa{font-family:"Font Awesome 6 Free"}${face('"Font Awesome 5 Free"')}`, false],
    ['a family that only contains a named one', `.fa{font-family:"Font Awesome 6 Free"}${face('"Font Awesome 6"')}`, false],
  ])('%s', (_, css, kept) => {
    const out = dropUnreferencedAtRules(css)
    expect(out.includes('@')).toBe(kept)
    expect(out.startsWith(css.slice(0, css.indexOf('@')))).toBe(true)
  })
})

describe('dropUnusedEntryRules', () => {
  let dir = ''
  afterEach(() => rmSync(dir, { recursive: true, force: true }))

  // An entry with two sheets, a first-route page and a later page.
  function build() {
    dir = mkdtempSync(join(tmpdir(), 'entry-css-'))
    writeFileSync(join(dir, 'entry.a.css'), 'body{margin:0}.grid{display:flex}.p-datatable{border:0}.unused{color:red}')
    writeFileSync(join(dir, 'app.b.css'), '.p-button{color:blue}.p-chip{color:green}')
    writeFileSync(join(dir, 'entry.js'), 'l("entry.a.css","app.b.css");h="__NRV_LATER_STYLES__";c="grid p-button"')
    writeFileSync(join(dir, 'later-page.js'), 'c="p-datatable p-chip"')
    const manifest: Record<string, { file?: string, css?: string[], isEntry?: boolean }> = {
      'entry.js': { file: 'entry.js', isEntry: true, css: ['entry.a.css', 'app.b.css'] },
      'entry.a.css': { file: 'entry.a.css' },
      'app.b.css': { file: 'app.b.css' },
    }
    return manifest
  }
  const read = (name: string) => readFileSync(join(dir, name), 'utf8')

  it('keeps the first route\'s rules in the entry and every used rule, in order, in the later sheet the scripts name', () => {
    const manifest = build()
    const later = dropUnusedEntryRules(manifest, dir, { files: ['entry.js'], assetsBase: '/_nuxt/' })!
    const [entrySheet, appSheet] = manifest['entry.js'].css!
    expect(read(entrySheet)).toBe('body{margin:0}.grid{display:flex}')
    expect(read(appSheet)).toBe('.p-button{color:blue}')
    expect(read(later)).toBe('body{margin:0}.grid{display:flex}.p-datatable{border:0}.p-button{color:blue}.p-chip{color:green}')
    // Both renamed sheets and the later sheet's address are written into the one script.
    expect(read('entry.js')).toBe(`l("${entrySheet}","${appSheet}");h="/_nuxt/${later}";c="grid p-button"`)
    expect(readdirSync(dir).filter(f => f.endsWith('.css')).sort()).toEqual([appSheet, entrySheet, later].sort())
  })

  it('without a first route keeps every used rule in the entry and writes no later sheet', () => {
    const manifest = build()
    expect(dropUnusedEntryRules(manifest, dir)).toBeUndefined()
    expect(read(manifest['entry.js'].css![0])).toBe('body{margin:0}.grid{display:flex}.p-datatable{border:0}')
    expect(read('entry.js')).toContain('__NRV_LATER_STYLES__')
  })
})

describe('wrapLaterPageImports', () => {
  const routes = [
    '{ name: "index", component: () => import("/w/web/public/pages/index.vue").then(m => m.default || m) },',
    '{ name: "games", component: () => import("/w/web/games/pages/games/index.vue").then(m => m.default || m) },',
  ].join('\n')

  it('wraps every page but the first route\'s, and imports the loader once', () => {
    const out = wrapLaterPageImports(routes, ['public/pages/index.vue'], '/w/web/core/utils/laterStyles.ts')
    expect(out.split('\n')).toEqual([
      'import { withLaterStyles as __withLaterStyles } from "/w/web/core/utils/laterStyles.ts"',
      '{ name: "index", component: () => import("/w/web/public/pages/index.vue").then(m => m.default || m) },',
      '{ name: "games", component: () => __withLaterStyles(import("/w/web/games/pages/games/index.vue")).then(m => m.default || m) },',
    ])
  })

  it('leaves a table with no later page as it is', () => {
    expect(wrapLaterPageImports(routes, ['pages/index.vue', 'games/index.vue'], '/x.ts')).toBe(routes)
  })
})
