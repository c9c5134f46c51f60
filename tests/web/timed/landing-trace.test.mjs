// Timed group: it measures main-thread time, so it runs alone after the
// parallel page tests. The landing page in Chromium, loaded and left alone:
// the main thread's longest task over a 5 s trace.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { cpus, loadavg } from 'node:os'
import { open } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

async function landing() {
  const page = await world.page()
  await open(page, world.web.url, '/welcome')
  await page.getByTestId('welcome-page').waitFor()
  return page
}

test('a 5 s trace of the loaded page has no main-thread task over 50 ms', async (t) => {
  const page = await landing()
  await page.waitForTimeout(1000)
  await world.browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] })
  await page.waitForTimeout(5000)
  const events = JSON.parse((await world.browser.stopTracing()).toString('utf8')).traceEvents
  const main = events.find(e => e.name === 'thread_name' && e.args?.name === 'CrRendererMain'
    && events.some(t => t.pid === e.pid && t.tid === e.tid && t.name === 'RunTask'))
  const tasks = events.filter(e => e.pid === main.pid && e.tid === main.tid && e.name === 'RunTask' && e.dur)
  const longest = Math.max(...tasks.map(t => t.dur)) / 1000
  const load = loadavg()[0]
  t.diagnostic(`landing page: ${tasks.length} main-thread tasks in 5 s, longest ${longest.toFixed(1)} ms (load average ${load.toFixed(1)} on ${cpus().length} cores)`)
  // A machine busier than its cores stretches every task: the figure is printed, not judged.
  if (load <= cpus().length) assert.ok(longest <= 50, `longest task ${longest.toFixed(1)} ms`)
})
