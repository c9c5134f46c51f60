// Timed group: it measures main-thread time, so it runs alone after the
// parallel page tests.
// A 5,000-game library in Chromium: the first batch from the backend, a
// status deselected, a search typed and the eye switched, with no main-thread
// task of runaway length in the browser's trace, held against the same page's
// parse of the library's reply at rest (the aim is 200 ms; the figure is printed).
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, routeTo } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'
import { startTrace, longestMainThreadTask, repliesDuring, pageAtRest, describeRest } from '../lib/trace.mjs'
import { TASK_PER_PARSE } from '../lib/long-replies.mjs'

const suite = pageSuite()
const { world } = suite

const cardCount = page => page.locator('[data-testid="user-game-card"]').count()

test('5,000 records: load, filter, search and the eye, and the longest main-thread task', async () => {
  await world.fixture.control('user', { account: 'regular', user: { steam_id: '765', ps_id: 'psn', xbox_id: 'tag' } })
  assert.equal((await world.fixture.control('user-games', { account: 'regular', generate: 5000 })).count, 5000)
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/games')
  let trace
  const replies = await repliesDuring(page, async () => {
    await startTrace(world.browser, page)
    // Client-side navigation: the trace holds the page's own work, not the start-up of the client.
    await routeTo(page, '/user/library')
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length >= 56, null, { timeout: 60_000, polling: 100 })
    assert.equal(suite.requests(r => r.path === '/api/account/user-games/').length, 1)

    await page.locator('.page-header [data-testid="filter-statuses"] [data-pc-section="trigger"]').click()
    await page.locator('.p-multiselect-panel').getByRole('option', { name: 'Финишировал', exact: true }).click()
    await page.keyboard.press('Escape')
    await page.locator('.page-header [data-testid="filter-search"]').pressSequentially('буря 1', { delay: 30 })
    await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="user-game-card"]')].length > 0)
    await page.locator('.page-header [data-testid="toggle-hidden"]').click()
    await page.waitForFunction(() => document.querySelector('[data-testid="toggle-hidden"] i').className === 'fa-solid fa-eye')
    await page.waitForTimeout(300)
    const shown = await cardCount(page)
    assert.ok(shown > 0 && shown <= 112, `${shown} cards`)
    trace = await world.browser.stopTracing()
  })
  const { tasks, longest, longestThread, inside, within } = longestMainThreadTask(trace)
  // Where the longest tasks went, for a run that fails.
  if (process.env.LIBRARY_TRACE_DETAIL) {
    for (const task of [...tasks].sort((x, y) => y.dur - x.dur).slice(0, 6)) {
      const parts = within(task).filter(e => e.dur > 20000).map(e => `${e.name}${e.args?.data?.type ? `(${e.args.data.type})` : ''} ${(e.dur / 1000).toFixed(0)}`)
      console.log(`task ${(task.dur / 1000).toFixed(0)} ms: ${parts.join(', ')}`)
    }
  }
  console.log(`==> 5,000-game library: ${tasks.length} main-thread tasks, the longest ${longest.toFixed(1)} ms (thread time ${longestThread.toFixed(1)} ms)${inside.length ? ` (${inside.join(', ')})` : ''}`)
  assert.ok(tasks.length > 0)

  // The copy went into storage in parts and comes back whole on the next visit.
  await page.waitForFunction(() => Object.keys(localStorage).filter(k => k.startsWith('games:')).length === 10, null, { timeout: 60_000 })
  await open(page, world.web.url, '/user/library')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length >= 56, null, { timeout: 60_000 })
  assert.equal(suite.requests(r => r.path === '/api/account/user-games/').length, 1)
  // A click that filters the list takes some times the reply's parse (the
  // figure is printed); the bound catches work growing with the list.
  const rest = await pageAtRest(world.browser, page, replies.slice(0, 1))
  console.log(describeRest('5,000-game library', rest))
  assert.ok(longestThread <= TASK_PER_PARSE * rest.parse, `longest task ${longestThread} ms, the reply parsed at rest in ${rest.parse} ms`)

  await page.close()
})
