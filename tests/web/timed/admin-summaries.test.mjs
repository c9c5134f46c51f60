// Timed group: these measure main-thread time and how soon the page answers
// a key, so they run alone after the parallel page tests. The moderator's
// parsing summary and scheduled jobs in Chromium with 10,000 and 50,000
// entries: a first batch of cards, keys answered at once, the next
// cards as the page is scrolled, and the parts after the list still there.
// Each figure is held against the same page at rest.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { describeLongestTask, describeRest } from '../lib/trace.mjs'
import { casesOf, measureLongReply, describeRatios, TASK_PER_PARSE, KEY_PER_REST } from '../lib/long-replies.mjs'

const suite = pageSuite()

for (const kase of casesOf('summaries')) {
  for (const [count, label] of kase.sizes) {
    test(`${label} ${kase.name}: a first batch of cards, the sidebar answering at once, more as the page scrolls`, async () => {
      const run = await measureLongReply(suite, kase, count)
      const { page, measured, slowest, rest } = run
      console.log(describeRest(`${label} ${kase.name}`, rest))
      console.log(describeLongestTask(`${label} ${kase.name}`, measured))
      console.log(describeRatios(`${label} ${kase.name}`, run))

      const drawn = await page.locator(kase.card).count()
      assert.ok(drawn >= 50 && drawn <= 200, `${drawn} cards drawn`)
      assert.equal(await page.locator(kase.after).count(), 1)
      assert.ok(measured.longestThread <= TASK_PER_PARSE * rest.parse, `longest task ${measured.longestThread} ms, the parse at rest ${rest.parse} ms`)
      assert.ok(slowest <= KEY_PER_REST * rest.key, `answered after ${slowest} ms, a key at rest after ${rest.key} ms`)

      await page.locator(kase.card).last().scrollIntoViewIfNeeded()
      await until(async () => (await page.locator(kase.card).count()) > drawn, 'the next batch')
    })
  }
}
