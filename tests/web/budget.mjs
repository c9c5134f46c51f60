// Size budget of the web client: the scripts and style sheets that the first
// route loads (the entry "/" and the sign-in page it leads a visitor to),
// Brotli-compressed as the shell stores them. Prints the figure and fails
// when it is over the budget. Run after the web build: node tests/web/budget.mjs
import { brotliCompressSync, constants } from 'node:zlib'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { startWorld, open, waitForPath } from './lib/browser.mjs'
import { publicDir } from './lib/static-server.mjs'

// The router's table in the entry names every page and its files (about
// 3 KiB of the figure for 75 pages), so the figure grows a little with each
// page even when the first route's own code does not.
export const BUDGET_KB = 120

export async function measureFirstRoute() {
  const world = await startWorld()
  try {
    const page = await world.page()
    const files = new Map()
    page.on('response', (r) => {
      const type = r.request().resourceType()
      const url = new URL(r.url())
      if ((type === 'script' || type === 'stylesheet') && url.origin === world.web.url) files.set(url.pathname, type)
    })
    await open(page, world.web.url, '/')
    await waitForPath(page, '/account/auth')
    await page.waitForLoadState('networkidle')
    const sizes = { script: 0, stylesheet: 0 }
    for (const [path, type] of files) {
      const bytes = readFileSync(join(publicDir, path))
      sizes[type] += brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length
    }
    return { files: files.size, js: sizes.script, css: sizes.stylesheet, total: sizes.script + sizes.stylesheet }
  } finally {
    await world.close()
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const m = await measureFirstRoute()
  const kb = n => (n / 1024).toFixed(1)
  console.log(`==> Web client size budget: the first route loads ${m.files} files, JS ${kb(m.js)} KiB + CSS ${kb(m.css)} KiB = ${kb(m.total)} KiB Brotli (budget ${BUDGET_KB} KiB)`)
  if (m.total > BUDGET_KB * 1024) {
    console.error('The first route is over its size budget.')
    process.exit(1)
  }
}
