import { startWorld, open, seedSession } from './lib/browser.mjs'
const world = await startWorld()
await world.fixture.control('user', { account: 'regular', user: { steam_id: '765', ps_id: 'psn', xbox_id: 'tag' } })
await world.fixture.control('user-games', { account: 'regular', generate: 5000 })
const page = await world.page()
await seedSession(page, world.fixture.state.tokens.regular)
await open(page, world.web.url, '/user/library')
await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 56, null, { timeout: 30000, polling: 100 })
console.log(await page.evaluate(() => {
  const all = document.querySelectorAll('*').length
  const card = document.querySelector('[data-testid="user-game-card"]').querySelectorAll('*').length
  const tags = {}; for (const e of document.querySelectorAll('*')) tags[e.tagName] = (tags[e.tagName] ?? 0) + 1
  return JSON.stringify({ all, card, tags, styles: document.querySelectorAll('style').length, sheets: document.styleSheets.length, cssRules: [...document.styleSheets].reduce((n, s) => { try { return n + s.cssRules.length } catch { return n } }, 0) })
}))
const t = await page.evaluate(() => { const t0 = performance.now(); document.body.style.width = '1279px'; document.body.offsetHeight; const t1 = performance.now(); document.body.style.width = ''; document.body.offsetHeight; return [t1 - t0, performance.now() - t1] })
console.log('forced relayout ms', t)
await world.close()
