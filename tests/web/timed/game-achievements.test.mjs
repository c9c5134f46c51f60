// Timed group: it measures main-thread time, so it runs alone after the
// parallel page tests. A game's list of 2,000 achievements in Chromium:
// drawn, filtered and searched without a long main-thread task, held against
// the same page's parse of the list's reply at rest.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { startTrace, longestMainThreadTask, repliesDuring, pageAtRest, describeRest } from '../lib/trace.mjs'
import { TASK_PER_PARSE } from '../lib/long-replies.mjs'
import { open, seedSession, routeTo } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

async function signedInPage(options) {
  const page = await world.page(options)
  await seedSession(page, world.fixture.state.tokens.regular)
  return page
}

test('2,000 achievements render and filter without a long task', async () => {
  const page = await signedInPage()
  await open(page, world.web.url, '/games/2000')
  let trace
  const replies = await repliesDuring(page, async () => {
    await startTrace(world.browser, page)
    // Client-side navigation: the trace holds the page's own work, not the start-up of the client.
    await routeTo(page, '/games/2000/achivements/playstation')
    await page.locator('[data-testid=achievements-counter]').waitFor()
    await page.waitForFunction(() => document.querySelectorAll('[data-testid=achievement-card]').length === 2000, null, { timeout: 120_000, polling: 250 })
    await page.locator('[data-testid=status-column] [data-filter=achieved]').click()
    await page.locator('[data-testid=status-column] [data-filter=achieved]').click()
    await page.locator('[data-testid=content-column] [data-filter=dlc]').click()
    await page.locator('[data-testid=achievements-search]').fill('волк')
    await page.locator('[data-testid=achievements-search]').fill('')
    await page.locator('[data-testid=content-column] [data-filter=dlc]').click()
    await page.getByText('Скрытые', { exact: true }).click()
    await page.waitForFunction(() => document.querySelectorAll('[data-testid=achievement-card]').length === 2000, null, { timeout: 120_000, polling: 250 })
    trace = await world.browser.stopTracing()
  })
  const { tasks, longest, longestThread, inside } = longestMainThreadTask(trace)
  const rest = await pageAtRest(world.browser, page, replies.slice(0, 1))
  console.log(describeRest('2,000 achievements', rest))
  console.log(`==> 2,000 achievements: ${tasks.length} main-thread tasks, the longest ${longest.toFixed(1)} ms (thread time ${longestThread.toFixed(1)} ms)${inside.length ? ` (${inside.join(', ')})` : ''}`)
  assert.ok(tasks.length > 0)
  assert.ok(longestThread <= TASK_PER_PARSE * rest.parse, `longest task ${longestThread} ms, the reply parsed at rest in ${rest.parse} ms`)
  await page.close()
})
