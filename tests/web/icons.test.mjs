// Every icon class the built client names resolves to a glyph of the icon
// style sheet's fonts, the classes of the larger set the pages were drawn with included.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync, readdirSync } from 'node:fs'
import { join } from 'node:path'
import { publicDir } from './lib/static-server.mjs'
import { repoRoot } from './lib/paths.mjs'
import { codepoints } from './lib/font-cmap.mjs'

const css = readFileSync(join(publicDir, 'fontawesome/css/all.min.css'), 'utf8')
const fontDir = join(repoRoot, 'node_modules/@fortawesome/fontawesome-free/webfonts')
const solid = codepoints(readFileSync(join(fontDir, 'fa-solid-900.ttf')))
const regular = codepoints(readFileSync(join(fontDir, 'fa-regular-400.ttf')))
const brands = codepoints(readFileSync(join(fontDir, 'fa-brands-400.ttf')))

// Classes that pick a style, size or motion rather than a glyph.
const modifiers = new Set(['fa-solid', 'fa-regular', 'fa-brands', 'fa-light', 'fa-thin', 'fa-duotone', 'fa-sharp',
  'fa-sharp-duotone', 'fa-spin', 'fa-pulse', 'fa-fw', 'fa-xs', 'fa-sm', 'fa-lg', 'fa-xl', 'fa-2xl', 'fa-2xs',
  'fa-1x', 'fa-2x', 'fa-3x', 'fa-4x', 'fa-5x', 'fa-beat', 'fa-fade', 'fa-flip', 'fa-shake', 'fa-bounce', 'fa-stack',
  'fa-stack-1x', 'fa-stack-2x', 'fa-inverse', 'fa-border', 'fa-pull-left', 'fa-pull-right', 'fa-rotate-90',
  'fa-rotate-180', 'fa-rotate-270', 'fa-flip-horizontal', 'fa-flip-vertical', 'fa-ul', 'fa-li'])

// The code point a class draws, and whether its rule forces the solid face.
function glyphOf(name) {
  let found
  const esc = name.replace(/-/g, '\\-')
  for (const m of css.matchAll(new RegExp(`(?:^|[},\\n])\\.${esc}(?=[,{])[^{}]*\\{--fa:"\\\\([0-9a-f]+)"([^}]*)\\}`, 'g'))) {
    found = { cp: parseInt(m[1], 16), forcedSolid: /font-weight:900/.test(m[2]) }
  }
  return found
}

const styles = ['fa-solid', 'fa-regular', 'fa-brands', 'fa-light', 'fa-thin', 'fa-duotone', 'fa-sharp-duotone', 'fa-sharp']

// [icon, style] pairs from the class texts of the built scripts ("fa-light fa-bell").
function iconUsesOfBuild() {
  const uses = new Map()
  const dir = join(publicDir, '_nuxt')
  for (const file of readdirSync(dir).filter(f => f.endsWith('.js'))) {
    const text = readFileSync(join(dir, file), 'utf8')
    for (const m of text.matchAll(/["'`]([^"'`]*\bfa-[a-z][^"'`]*)["'`]/g)) {
      const words = m[1].split(/\s+/).filter(w => /^fa-[a-z0-9]+(?:-[a-z0-9]+)*$/.test(w))
      const style = words.find(w => styles.includes(w)) ?? 'fa-solid'
      for (const w of words.filter(w => !modifiers.has(w))) uses.set(`${style} ${w}`, [w, style])
    }
  }
  return [...uses.values()]
}

function assertDrawable(name, style) {
  const glyph = glyphOf(name)
  assert.ok(glyph, `${name} has no glyph rule`)
  const face = style === 'fa-brands' && !glyph.forcedSolid ? brands : solid
  assert.ok(face.has(glyph.cp), `${style} ${name}: U+${glyph.cp.toString(16)} is not in the ${face === brands ? 'brands' : 'solid'} font`)
}

test('every icon the built client names is drawn by the icon fonts', () => {
  const uses = iconUsesOfBuild()
  assert.ok(uses.some(([name]) => name === 'fa-right-to-bracket'), 'the scan finds the sign-in page\'s icons')
  for (const [name, style] of uses) assertDrawable(name, style)
})

test('the larger set: each style class draws with a face that exists, each alias with a glyph', () => {
  for (const style of ['fa-light', 'fa-thin', 'fa-duotone', 'fa-sharp-duotone', 'fa-sharp']) {
    const rule = new RegExp(`\\.${style}(?=[,{])[^{}]*\\{[^}]*font-family:'Font Awesome 6 Free'`)
    assert.match(css, rule, `${style} has no font`)
    assert.match(css, new RegExp(`\\.${style}::before[^{]*\\{content:var\\(--fa\\)`), `${style} draws nothing`)
  }
  // Glyphs missing from the regular face come from the solid one.
  assert.match(css, /\.fa-regular,\.far,[^{]*\{font-family:'Font Awesome 6 Free','Norvalis Icons Solid'/)
  const cases = [
    ['fa-house-heart', 'fa-light'], ['fa-spinner-third', 'fa-duotone'], ['fa-badge-check', 'fa-solid'],
    ['fa-trophy-star', 'fa-thin'], ['fa-gog', 'fa-brands'], ['fa-epic-games', 'fa-brands'],
    ['fa-nintendo-switch', 'fa-brands'], ['fa-steam', 'fa-brands'], ['fa-gamepad-modern', 'fa-light'],
  ]
  for (const [name, style] of cases) assertDrawable(name, style)
})

// The face and code point a class draws with in one style: the line styles
// take the regular face where it has the glyph, else the solid one.
function drawnWith(name, style) {
  const glyph = glyphOf(name)
  assert.ok(glyph, `${name} has no glyph rule`)
  const lineStyle = ['fa-light', 'fa-thin', 'fa-regular'].includes(style)
  const face = !glyph.forcedSolid && lineStyle && regular.has(glyph.cp) ? 'regular' : 'solid'
  return `${face} U+${glyph.cp.toString(16)}`
}

test('a control that shows its state by its icon draws each state with a glyph of its own', () => {
  const controls = [
    ['the night switch, off / on', ['fa-lightbulb-on', 'fa-light'], ['fa-lightbulb', 'fa-light']],
    ['the menu switch of a game page', ['fa-left-long-to-line', 'fa-light'], ['fa-right-long-to-line', 'fa-light']],
    ['the mobile menu button, closed / open', ['fa-square-list', 'fa-duotone'], ['fa-down-from-line', 'fa-duotone']],
  ]
  for (const [control, one, other] of controls) {
    assert.notEqual(drawnWith(...one), drawnWith(...other), control)
  }
})
