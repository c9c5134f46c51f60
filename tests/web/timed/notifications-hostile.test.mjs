// Timed group: it measures main-thread time on a 100,000-row inbox, so it
// runs alone after the parallel page tests.
// The notifications against a hostile backend in Chromium: an inbox that
// answers 100,000 rows to every read, and a burst of 500 live frames inside
// the desktop shell.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, until, routeTo } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'
import { describeLongestTask, traceLongestTask, fixtureReply, pageAtRest, describeRest } from '../lib/trace.mjs'
import { TASK_PER_PARSE } from '../lib/long-replies.mjs'

const suite = pageSuite()
const { world } = suite

const INBOX = '/api/notifications/inbox/'
const inboxReads = () => suite.requests(r => r.method === 'GET' && r.path === INBOX)
const store = `document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get('notifications')`

test('an inbox reply of 100,000 rows: the page keeps and draws the 20 it asked for, without a runaway task', async () => {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/404')
  await world.fixture.control('inbox-flood', { rows: 100_000 })
  // A client-side move: the trace holds the page's own work, not the client's start-up.
  const trace = await traceLongestTask(world.browser, page, async () => {
    await routeTo(page, '/user/notifications')
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="inbox-item"]').length > 0, null, { timeout: 120_000, polling: 100 })
  })
  const reply = await fixtureReply(world.fixture, inboxReads().at(-1), world.fixture.state.tokens.regular)
  const rest = await pageAtRest(world.browser, page, [reply])
  console.log(describeRest('inbox of 100,000 rows', rest))
  console.log(describeLongestTask('inbox of 100,000 rows', trace))
  assert.equal(await page.locator('[data-testid="inbox-item"]').count(), 20)
  assert.equal(await page.evaluate(`${store}.inbox.length`), 20)
  assert.equal(await page.evaluate(`${store}.inboxPageSize`), 20)
  assert.ok(inboxReads().some(r => r.query.includes('page_size=20')))
  // Parsing the 100,000-row reply itself takes its time; drawing it must not.
  assert.ok(trace.longestThread <= TASK_PER_PARSE * rest.parse, `longest task ${trace.longestThread} ms, the reply parsed at rest in ${rest.parse} ms`)
})

test('500 live frames at once in the desktop shell: a bounded number of reads and toasts, and the count read after the burst', async () => {
  const page = await world.page({ shell: true })
  await page.addInitScript(() => {
    const answers = window.__shellEmulation.answers
    answers['plugin:notification|notify'] = null
    answers['plugin:updater|check'] = null
  })
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/user/notifications')
  await until(() => world.fixture.state.sockets.size === 1, 'the socket', 20_000)
  await page.locator('[data-testid="inbox-item"]').first().waitFor()
  await page.waitForLoadState('networkidle')
  const before = inboxReads().length
  const toasts = () => page.evaluate(() => window.__shellEmulation.calls.filter(c => c.cmd === 'plugin:notification|notify').map(c => c.payload.options))

  // The backend's count moves on before the burst: the last read must see it.
  await world.fixture.control('inbox', Array.from({ length: 5 }, (_, i) => ({
    id: i + 1, title: `Событие ${i + 1}`, body: '', type_code: 'marketing_news', type_title: '', data: {}, is_read: false,
    created_at: '2026-01-01T10:00:00Z',
  })))
  await world.fixture.control('push-burst', { frame: { type: 'notification', title: 'Друг', body: 'Новая заявка' }, times: 500 })
  await until(async () => (await page.evaluate(`${store}.unreadCount`)) === 5, 'the count after the burst', 20_000)
  await until(async () => (await toasts()).length === 4, 'the toast for the rest', 20_000)
  await page.waitForLoadState('networkidle')
  const reads = inboxReads().slice(before)
  console.log(`==> 500 frames: ${reads.length} inbox reads (${reads.filter(r => r.query.includes('unread=1')).length} of the count), ${(await toasts()).length} toasts`)
  // Two rounds at most (one in flight, one queued), each a count and a page,
  // besides a poll of the left bar that may fall in.
  assert.ok(reads.length <= 5, `${reads.length} inbox reads`)
  const shown = await toasts()
  assert.deepEqual(shown.slice(0, 3), Array(3).fill({ title: 'Друг', body: 'Новая заявка' }))
  assert.deepEqual(shown[3], { title: 'Норвалис', body: 'Ещё 497 уведомлений' })
  await page.locator('[data-testid="inbox-item"]').nth(4).waitFor()
  assert.equal(await page.locator('[data-testid="inbox-item"]').count(), 5)
  assert.equal(world.fixture.state.sockets.size, 1, 'the socket stays open')
})
