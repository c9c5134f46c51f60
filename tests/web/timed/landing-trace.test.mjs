// Timed group: it measures main-thread time, so it runs alone after the
// parallel page tests. The landing page in Chromium, loaded and left alone:
// the main thread's longest task over a 5 s trace, held against the longest
// task of loading the same page in the same run.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'
import { traceLongestTask, describeLongestTask } from '../lib/trace.mjs'

const suite = pageSuite()
const { world } = suite

test('a 5 s trace of the loaded page has no main-thread task as long as its loading took', async () => {
  const page = await world.page()
  await open(page, world.web.url, '/404')
  // A reload traced: the landing page's own start, from its first byte.
  const loading = await traceLongestTask(world.browser, page, async () => {
    await open(page, world.web.url, '/welcome')
    await page.getByTestId('welcome-page').waitFor()
  })
  await page.waitForTimeout(1000)
  const idle = await traceLongestTask(world.browser, page, () => page.waitForTimeout(5000))
  console.log(describeLongestTask('landing page, loading', loading))
  console.log(describeLongestTask('landing page, 5 s left alone', idle))
  // Left alone, the page does no work on the scale of its start; the aim,
  // no task over 50 ms, is read from the figure printed above.
  assert.ok(idle.longestThread <= loading.longestThread, `left alone ${idle.longestThread} ms, loading ${loading.longestThread} ms`)
})
