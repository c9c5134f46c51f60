// Timed group: these measure main-thread time and how soon the page answers
// typing and clicks, so they run alone after the parallel page tests. The
// profile page in Chromium with 10,000 and 50,000 notification types or
// referrals: opened on its tab, typed into, a switch moved and saved, the
// referral table scrolled to its end. Each figure is held against the same
// page at rest.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { casesOf, measureLongReply, printRun, withinRest, notificationSaves } from '../lib/long-replies.mjs'

const suite = pageSuite()
const [types, referrals] = casesOf('profile')

async function measure(kase, count, label) {
  const run = await measureLongReply(suite, kase, count)
  printRun(`${label} ${kase.name}`, run)
  return run
}

for (const [count, label] of types.sizes) {
  test(`${label} notification types: the tab opens on a first batch, answers typing and a switch at once, saves the whole list`, async () => {
    const run = await measure(types, count, label)
    const { page } = run
    const drawn = await page.locator(types.card).count()
    assert.ok(drawn >= 10 && drawn <= 100, `${drawn} types drawn`)
    // The whole list, in its order, the moved switch on.
    const body = notificationSaves(suite)[0].body
    assert.equal(body.length, count)
    assert.deepEqual([body[0].code, body[0].in_app, body[1].in_app, body.at(-1).code], ['type_0', true, false, `type_${count - 1}`])
    withinRest(run)

    // Scrolled on, the next types are drawn.
    await page.locator(types.card).last().scrollIntoViewIfNeeded()
    await until(async () => (await page.locator(types.card).count()) > drawn, 'the next batch')
  })
}

for (const [count, label] of referrals.sizes) {
  test(`${label} referrals: the tab draws the rows in view, answers typing at once, and reaches the last row`, async () => {
    const run = await measure(referrals, count, label)
    const table = run.page.locator('[data-testid=referral-table]')
    assert.equal(await table.getAttribute('data-virtual'), 'true')
    const drawn = await table.locator('tbody tr').count()
    assert.ok(drawn > 3 && drawn < 60, `${drawn} rows drawn`)
    withinRest(run)

    await table.locator('.p-virtualscroller').evaluate((box) => { box.scrollTop = box.scrollHeight })
    const last = `ref${count - 1}.`
    await run.page.waitForFunction(n => [...document.querySelectorAll('[data-testid=referral-table] tbody tr')]
      .some(tr => tr.cells[0]?.textContent.trim() === n), last, { timeout: 60_000 })
  })
}
