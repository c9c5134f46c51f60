// Timed group: these measure main-thread time and how soon the page answers
// a key, so they run alone after the parallel page tests. The moderator's
// parsing summary and scheduled jobs in Chromium with 10,000 and 50,000
// entries: a first batch of cards, keys answered at once, the next
// cards as the page is scrolled, and the parts after the list still there.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { traceLongestTask, describeLongestTask, taskBound, focusOn, keyAnswer, answersDuring } from '../lib/trace.mjs'
import { routeTo } from '../lib/browser.mjs'

const suite = pageSuite()
// A closed group of the sidebar: Enter opens it.
const GROUP = '.admin-nav-header:not(.active)'

const PAGES = [
  {
    name: 'sources', path: '/user/admin/parsing', read: 'parse-status/', card: '[data-testid=parsing-source]',
    reply: n => ({
      sources: Array.from({ length: n }, (_, i) => ({ name: `source${i}`, total: 3, passed: 1, error: 1, pending: 1 })),
      totals: { games_total: 3, igdb_full_info: 2, steam_full_info: 1, psn_full_info: 0, xbox_full_info: 4 },
    }),
    after: '[data-testid=parsing-totals]',
  },
  {
    name: 'jobs', path: '/user/admin/cron', read: 'cron-runs/', card: '[data-testid=cron-job]',
    reply: n => ({
      logs_dir: '/srv/logs',
      jobs: Array.from({ length: n }, (_, i) => ({ job: `job${i}`, last_modified: '2026-01-01T10:00:00Z', last_log: `job${i}.log`, size: 2048, tail: ['начало', 'конец'] })),
    }),
    after: '[data-testid=cron-folder]',
  },
]

for (const { name, path, read, card, reply, after } of PAGES) {
  for (const [count, label] of [[10_000, '10,000'], [50_000, '50,000']]) {
    test(`${label} ${name}: a first batch of cards, the sidebar answering at once, more as the page scrolls`, async () => {
      await suite.fixture.control('admin/reply', { path: read, body: reply(count) })
      const page = await suite.page()
      // The integrations page first, so that the trace holds this page's own work.
      await suite.open(page, '/user/admin/tokens', { token: suite.fixture.state.tokens.staff })
      await page.locator(GROUP).first().waitFor()
      const answers = []
      const measured = await traceLongestTask(suite.world.browser, page, async () => {
        await routeTo(page, path)
        // Keys pressed from the moment the reply leaves the fixture until the cards show, then the sidebar.
        await until(() => suite.sent('GET', `/api/admin/${read}`).length === 1, 'the read', 30_000)
        answers.push(...await answersDuring(page, () => page.waitForFunction(s => document.querySelector(s), card, { timeout: 180_000, polling: 50 })))
        await focusOn(page, GROUP)
        answers.push(await keyAnswer(page, 'Enter', s => document.querySelector(s)?.getAttribute('aria-expanded') === 'true', GROUP))
      })
      console.log(describeLongestTask(`${label} ${name}`, measured))
      console.log(`==> ${label} ${name}: keys answered after ${Math.max(...answers.slice(0, -1))} ms at the most while the reply went in, the sidebar after ${answers.at(-1)} ms`)

      const drawn = await page.locator(card).count()
      assert.ok(drawn >= 50 && drawn <= 200, `${drawn} cards drawn`)
      assert.equal(await page.locator(after).count(), 1)
      for (const answer of answers) assert.ok(answer < taskBound(200), `answered after ${answer} ms`)
      assert.ok(measured.longestThread < taskBound(200), `longest task's thread time ${measured.longestThread} ms`)

      await page.locator(card).last().scrollIntoViewIfNeeded()
      await until(async () => (await page.locator(card).count()) > drawn, 'the next batch')
    })
  }
}
