import { describe, expect, it } from 'vitest'
import { classesOf, dropUnreferencedAtRules, dropUnusedRules, makeClassFilter, namesIn } from './unusedCss'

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
