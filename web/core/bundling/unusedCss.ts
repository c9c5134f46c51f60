// Drops the style rules that no page can use from the global style sheets
// (the component kit's theme, its base styles and the utility classes): a
// rule stays when every class in one of its selectors is named somewhere in
// the built scripts, or starts with a name that the scripts complete at run
// time ("p-button-" + severity). What the scripts never name, no page shows.
import { createHash } from 'node:crypto'
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import postcss from 'postcss'
import type { Root, Rule } from 'postcss'

// Words as they stand in the built scripts: class lists, template literals
// and the pieces they are joined from.
export function namesIn(scripts: string[]): Set<string> {
  const names = new Set<string>()
  for (const text of scripts) {
    for (const match of text.matchAll(/[A-Za-z0-9_\-:/]+/g)) names.add(match[0])
  }
  return names
}

// The classes of one selector, unescaped (".md\:col-5" is "md:col-5").
export function classesOf(selector: string): string[] {
  const classes: string[] = []
  for (const match of selector.matchAll(/\.((?:\\.|[A-Za-z0-9_-])+)/g)) {
    classes.push(match[1].replace(/\\(.)/g, '$1'))
  }
  return classes
}

// A prefix that run-time code completes: at least "x-y-", so that a bare "p-"
// in some script does not keep the whole kit.
function prefixesOf(names: Set<string>): string[] {
  return [...names].filter(name => /^[A-Za-z][A-Za-z0-9]*-[A-Za-z0-9-]*-$/.test(name) || /^[A-Za-z][A-Za-z0-9]{2,}-$/.test(name))
}

export function makeClassFilter(names: Set<string>): (name: string) => boolean {
  const prefixes = prefixesOf(names)
  return name => names.has(name) || prefixes.some(prefix => name.startsWith(prefix))
}

function keepSelector(selector: string, used: (name: string) => boolean): boolean {
  return classesOf(selector).every(used)
}

export function dropUnusedRules(css: string, used: (name: string) => boolean): string {
  const root: Root = postcss.parse(css)
  root.walkRules((rule: Rule) => {
    // Keyframe steps are no selectors.
    if (rule.parent?.type === 'atrule' && /keyframes$/i.test((rule.parent as { name: string }).name)) return
    const kept = rule.selectors.filter(selector => keepSelector(selector, used))
    if (kept.length === 0) rule.remove()
    else if (kept.length !== rule.selectors.length) rule.selectors = kept
  })
  // At-rules (media queries, layers) that lost all their rules.
  root.walkAtRules((atRule) => {
    if (atRule.nodes && atRule.nodes.length === 0) atRule.remove()
  })
  return root.toString()
}

// Within one self-contained sheet (the icon font's), the keyframes and font
// faces that no remaining rule of the sheet names: the animations of dropped
// classes, the faces of older versions' family names. Not for sheets whose
// animations or faces other sheets may name.
export function dropUnreferencedAtRules(css: string): string {
  const root: Root = postcss.parse(css)
  const values: string[] = []
  root.walkDecls((decl) => {
    if (!(decl.parent?.type === 'atrule' && (decl.parent as { name: string }).name === 'font-face')) values.push(decl.value)
  })
  // Single words, and whole items of comma lists (a bare family of several words).
  const names = new Set(values.flatMap(value => [...value.split(/[\s,;]+/), ...value.split(',').map(item => item.trim())])
    .map(word => word.replace(/^["']|["']$/g, '')))
  const quoted = values.join(' ')
  const named = (name: string) => names.has(name) || quoted.includes(`"${name}"`) || quoted.includes(`'${name}'`)
  root.walkAtRules((atRule) => {
    if (/keyframes$/i.test(atRule.name) && !named(atRule.params.trim())) {
      atRule.remove()
    } else if (atRule.name === 'font-face') {
      let family = ''
      atRule.walkDecls('font-family', (decl) => { family = decl.value.trim().replace(/^["']|["']$/g, '') })
      if (family && !named(family)) atRule.remove()
    }
  })
  return root.toString()
}

// The text the later-styles loader carries until the build names its sheet.
export const laterStylesPlaceholder = '__NRV_LATER_STYLES__'

// The entry's style sheets in the client build, before the build manifest is
// written: each is rewritten under a name with the new content's hash (a cached
// copy of the full sheet is never taken for it), and the manifest and scripts
// name the new file. Given the first route's script files, the entry's sheets
// keep only what those scripts use, and one more sheet holds every rule that
// any script uses, in the original order, for the pages reached later: its
// address replaces the placeholder in the scripts. Returns that sheet's name.
export function dropUnusedEntryRules(
  manifest: Record<string, { file?: string, css?: string[], isEntry?: boolean }>,
  dir: string,
  firstRoute?: { files: string[], assetsBase: string },
): string | undefined {
  const scripts = readdirSync(dir).filter(f => f.endsWith('.js'))
  const texts = new Map(scripts.map(f => [f, readFileSync(join(dir, f), 'utf8')]))
  const changed = new Set<string>()
  const replaceInScripts = (from: string, to: string) => {
    for (const [file, text] of texts) {
      if (!text.includes(from)) continue
      texts.set(file, text.split(from).join(to))
      changed.add(file)
    }
  }
  const used = makeClassFilter(namesIn([...texts.values()]))
  const usedFirst = firstRoute && makeClassFilter(namesIn(firstRoute.files.map(f => texts.get(f) ?? '')))
  const hashed = (name: string, css: string) => name.replace(/\.[^.]+\.css$/, `.${createHash('sha256').update(css).digest('base64url').slice(0, 8)}.css`)
  const entry = Object.values(manifest).find(chunk => chunk.isEntry)
  let later = ''
  for (const sheet of entry?.css ?? []) {
    const all = dropUnusedRules(readFileSync(join(dir, sheet), 'utf8'), used)
    later += all
    const css = usedFirst ? dropUnusedRules(all, usedFirst) : all
    const renamed = hashed(sheet, css)
    writeFileSync(join(dir, renamed), css)
    if (renamed === sheet) continue
    rmSync(join(dir, sheet))
    manifest[renamed] = { ...manifest[sheet], file: renamed }
    delete manifest[sheet]
    for (const chunk of Object.values(manifest)) chunk.css &&= chunk.css.map(name => (name === sheet ? renamed : name))
    replaceInScripts(sheet, renamed)
  }
  let laterName: string | undefined
  if (firstRoute) {
    laterName = later ? hashed('later.x.css', later) : undefined
    if (laterName) writeFileSync(join(dir, laterName), later)
    replaceInScripts(laterStylesPlaceholder, laterName ? firstRoute.assetsBase + laterName : '')
  }
  for (const file of changed) writeFileSync(join(dir, file), texts.get(file)!)
  return laterName
}

// The route table's page imports, wrapped so that a page outside the first
// route resolves only once the later sheet has loaded.
export function wrapLaterPageImports(code: string, firstRouteModules: string[], loader: string): string {
  let wrapped = 0
  const out = code.replace(/\(\) => import\(("[^"]+")\)/g, (whole, specifier: string) => {
    const file = JSON.parse(specifier) as string
    if (firstRouteModules.some(module => file.endsWith(`/${module}`))) return whole
    wrapped++
    return `() => __withLaterStyles(import(${specifier}))`
  })
  return wrapped ? `import { withLaterStyles as __withLaterStyles } from ${JSON.stringify(loader)}\n${out}` : out
}
