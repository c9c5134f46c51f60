// Builds /fontawesome/css/all.min.css: the free icon font's style sheet followed
// by a layer that gives every class of the larger set the pages use a glyph.
import { iconAliases, lineStyles, filledStyles, familyOnlyStyles } from './aliases'

const SOLID_FALLBACK = 'Norvalis Icons Solid'

export function codepointOf(css: string, name: string): string | undefined {
  // Minified rules group aliases: ".fa-chart-line,.fa-line-chart{--fa:"\f201"}".
  const m = new RegExp(`(?:^|[},])\\.fa-${name.replace(/-/g, '\\-')}(?=[,{])[^{}]*\\{--fa:"(\\\\[0-9a-f]+)"`).exec(css)
  return m?.[1]
}

// `freeRules` picks what of the free sheet is written out (glyphs are looked
// up in the whole of it); the layer always goes whole.
export function buildIconStylesheet(freeCss: string, freeRules: (css: string) => string = css => css): string {
  const styles = [...lineStyles, ...filledStyles, ...familyOnlyStyles]
  const rules: string[] = [
    `@font-face{font-family:'${SOLID_FALLBACK}';font-style:normal;font-weight:100 900;font-display:block;src:url(../webfonts/fa-solid-900.woff2) format("woff2")}`,
    `${styles.map(s => `.${s}`).join(',')}{-moz-osx-font-smoothing:grayscale;-webkit-font-smoothing:antialiased;display:var(--fa-display,inline-block);font-style:normal;font-variant:normal;line-height:1;text-rendering:auto}`,
    `${styles.map(s => `.${s}::before`).join(',')}{content:var(--fa)}`,
    // The regular face holds only part of the set: a glyph it lacks comes from the solid face.
    `.fa-regular,.far,${lineStyles.map(s => `.${s}`).join(',')}{font-family:'Font Awesome 6 Free','${SOLID_FALLBACK}';font-weight:400}`,
    `${filledStyles.map(s => `.${s}`).join(',')}{font-family:'Font Awesome 6 Free';font-weight:900}`,
    `.fa-sharp{font-family:'Font Awesome 6 Free','${SOLID_FALLBACK}'}`,
  ]
  for (const [name, alias] of Object.entries(iconAliases)) {
    const cp = codepointOf(freeCss, alias.to)
    if (!cp) throw new Error(`icon layer: the free set has no fa-${alias.to} (for fa-${name})`)
    const font = alias.solid ? `;font-family:'Font Awesome 6 Free';font-weight:900` : ''
    rules.push(`.fa-${name}{--fa:"${cp}"${font}}`)
  }
  return `${freeRules(freeCss)}\n/* Norvalis icon layer */\n${rules.join('\n')}\n`
}
