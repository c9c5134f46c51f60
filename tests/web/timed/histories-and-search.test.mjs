// Timed group: these measure main-thread time and how soon the page answers
// typing and clicks, so they run alone after the parallel page tests. In
// Chromium, replies of 10,000 and 50,000 entries where the page asked for
// one page or gave no size: the player's own history, a public history and
// the catalogue search, each drawing a first batch, answering at once, and
// drawing more as the page is scrolled. Each figure is held against the same
// page at rest, so that the machine's speed cancels out.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { casesOf, measureLongReply, printRun, withinRest } from '../lib/long-replies.mjs'

const suite = pageSuite()

for (const kase of casesOf('histories')) {
  for (const [count, label] of kase.sizes) {
    test(`${label} ${kase.name}: a first batch drawn, typing and clicks answered at once, more as the page scrolls`, async () => {
      const run = await measureLongReply(suite, kase, count)
      const { page } = run
      printRun(`${label} ${kase.name}`, run)

      const first = await page.locator(kase.card).count()
      assert.ok(first >= 50 && first <= 200, `${first} drawn`)
      withinRest(run)

      await page.locator(kase.card).last().scrollIntoViewIfNeeded()
      await until(async () => (await page.locator(kase.card).count()) > first, 'the next batch')
    })
  }
}
