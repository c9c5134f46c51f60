// Timed group: these measure main-thread time and how soon the page answers
// a key, so they run alone after the parallel page tests. The moderator's
// parsing summary and scheduled jobs in Chromium with 10,000 and 50,000
// entries: a first batch of cards, keys answered at once, the next
// cards as the page is scrolled, and the parts after the list still there.
// Each figure is held against the same page at rest.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { casesOf, measureLongReply, printRun, withinRest } from '../lib/long-replies.mjs'

const suite = pageSuite()

for (const kase of casesOf('summaries')) {
  for (const [count, label] of kase.sizes) {
    test(`${label} ${kase.name}: a first batch of cards, the sidebar answering at once, more as the page scrolls`, async () => {
      const run = await measureLongReply(suite, kase, count)
      const { page } = run
      printRun(`${label} ${kase.name}`, run)

      const drawn = await page.locator(kase.card).count()
      assert.ok(drawn >= 50 && drawn <= 200, `${drawn} cards drawn`)
      assert.equal(await page.locator(kase.after).count(), 1)
      withinRest(run)

      await page.locator(kase.card).last().scrollIntoViewIfNeeded()
      await until(async () => (await page.locator(kase.card).count()) > drawn, 'the next batch')
    })
  }
}
