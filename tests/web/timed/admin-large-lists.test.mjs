// Timed group: it measures main-thread time, so it runs alone after the
// parallel page tests. The moderator lists that can show more than 50
// rows, in Chromium against the built client. Choosing 200 rows on payments
// beside the user list, both traced in one run; every such list drawing only
// the rows in its scroll box, and a page turn starting the new page at its top;
// paging 5,000 users and 5,000 achievements at 200 a page.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from '../lib/suite.mjs'
import { adminLists } from '../lib/admin.mjs'
import { traceLongestTask, describeLongestTask } from '../lib/trace.mjs'
import { makeUsers } from '../../fixture-backend/routes/admin/users.mjs'
import { makeAchievements } from '../../fixture-backend/routes/admin/catalogue-lists.mjs'

const suite = pageSuite()
const { world } = suite
const lists = adminLists(world)

const setRows = (path, rows) => world.fixture.control('admin/rows', { path, rows })
const bodyRows = page => page.locator('[data-testid=list-table] tbody tr:not(.p-datatable-emptymessage)')

// One row that every list page can draw, named "row<n>." wherever it shows a
// name (the dot keeps "row2." apart from "row20." in a row's text).
const anyRow = n => ({
  id: n, user_id: n, user_nickname: `row${n}.`, amount: 47, status: 'failed', subscription_name: 'Золото', payment_id: String(n),
  from_user_id: n, from_user_nickname: `row${n}.`, to_user_id: n + 1, to_user_nickname: 'other', participants: [{ id: n, nickname: `row${n}.` }],
  messages_count: 3, project_slug: 'norvalis-x', author_id: n, author_nickname: `row${n}.`, content: 'текст', game_id: 7, game_title: 'Игра',
  title: `row${n}.`, nickname: `row${n}.`, igdb_id: n,
})
const manyRows = count => Array.from({ length: count }, (_, i) => anyRow(i + 1))

async function chooseRows(page, path, size) {
  await lists.readAfter(page, path, async () => {
    await page.locator('.p-paginator-rpp-options').click()
    await page.locator('.p-dropdown-item', { hasText: new RegExp(`^${size}$`) }).click()
  })
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=list-table] tbody tr').length > 0, null, { timeout: 60_000 })
}

// The longest main-thread task from choosing 200 rows until the page is drawn.
async function traceChoosing200(address, path) {
  const page = await lists.openList(address, path)
  const measured = await traceLongestTask(world.browser, page, () => chooseRows(page, path, 200))
  return { page, measured }
}

test('200 rows on payments hold the main thread at most three times as long as 200 rows on the user list', async () => {
  await setRows('users/', makeUsers(5000))
  await setRows('payments/', manyRows(5000))
  const users = await traceChoosing200('/user/admin/users', 'users/')
  await users.page.close()
  const payments = await traceChoosing200('/user/admin/payments', 'payments/')
  console.log(describeLongestTask('users, 200 rows chosen', users.measured))
  console.log(describeLongestTask('payments, 200 rows chosen', payments.measured))
  assert.match(lists.reads('payments/').at(-1).query, /^\?page=1&page_size=200&_=\d+$/)
  const drawn = await bodyRows(payments.page).count()
  assert.ok(drawn > 3 && drawn < 40, `${drawn} payment rows drawn`)
  // Thread time, both lists drawn in the same run: the machine's speed cancels
  // out, and three times leaves room for a few milliseconds either way.
  assert.ok(payments.measured.longestThread <= 3 * users.measured.longestThread,
    `payments ${payments.measured.longestThread} ms against users ${users.measured.longestThread} ms of thread time`)
})

// Lists beside the user list that offer more than 50 rows a page, one for
// each row height they use (the others stand on the same frame table).
const LARGE_LISTS = [
  ['/user/admin/payments', 'payments/', 200],
  ['/user/admin/games', 'games/', 200],
  ['/user/admin/friendships', 'friendships/', 100],
  ['/user/admin/chat', 'chat/threads/', 100],
  ['/user/admin/comments', 'achievement-comments/', 100],
]

test('every list above 50 rows draws only the rows in view, and a page turn opens the new page at its top', async () => {
  for (const [address, path, size] of LARGE_LISTS) {
    await suite.reset()
    await setRows(path, manyRows(3 * size))
    const page = await lists.openList(address, path)
    try {
      assert.equal(await bodyRows(page).count(), 50, address)
      assert.equal(await page.locator('[data-testid=list-table]').getAttribute('data-virtual'), null, address)
      await chooseRows(page, path, size)
      assert.equal(await page.locator('[data-testid=list-table]').getAttribute('data-virtual'), 'true', address)
      const drawn = await bodyRows(page).count()
      assert.ok(drawn > 3 && drawn < 40, `${address}: ${drawn} rows drawn`)

      // Scrolled to the page's end, then on to the next page.
      const box = page.locator('[data-testid=list-table] .p-virtualscroller')
      await box.evaluate((el) => { el.scrollTop = el.scrollHeight })
      await page.waitForFunction(n => [...document.querySelectorAll('[data-testid=list-table] tbody tr')]
        .some(tr => tr.textContent.includes(`row${n}.`)), size, { timeout: 60_000 })
      await lists.readAfter(page, path, () => page.locator('.p-paginator-next').click())
      await page.waitForFunction(n => (document.querySelector('[data-testid=list-table] tbody tr')?.textContent ?? '')
        .includes(`row${n}.`), size + 1, { timeout: 60_000 })
      assert.equal(await box.evaluate(el => el.scrollTop), 0, address)
    } finally {
      await page.close()
    }
  }
})

test('5,000 users at 200 a page: paging and a filter change draw only the rows in view', async () => {
  await setRows('users/', makeUsers(5000))
  const page = await lists.openList('/user/admin/users', 'users/')
  await chooseRows(page, 'users/', 200)
  const measured = await traceLongestTask(world.browser, page, async () => {
    await lists.readAfter(page, 'users/', () => page.locator('.p-paginator-next').click())
    await lists.readAfter(page, 'users/', () => page.locator('.p-paginator-page', { hasText: /^5$/ }).click())
    await lists.readAfter(page, 'users/', () => page.getByText('С подпиской').click())
    await lists.readAfter(page, 'users/', () => lists.choose(page, 'filter-platform', 'Steam'))
  })
  console.log(describeLongestTask('5,000 users, 200 a page', measured))
  assert.match(lists.reads('users/').at(-1).query, /^\?page=1&page_size=200&with_subscription=true&platform=steam&_=/)
  // A page this long draws only the rows in its scroll box.
  assert.equal(await page.locator('[data-testid=list-table]').getAttribute('data-virtual'), 'true')
  const drawn = await bodyRows(page).count()
  assert.ok(drawn > 3 && drawn < 40, `${drawn} rows drawn`)
  assert.equal(await bodyRows(page).first().locator('.admin-user-link').first().innerText(), '@user1')
  assert.ok(measured.tasks > 0)
})

test('5,000 achievements at 200 a page: paging to the last page, the longest main-thread task printed', async () => {
  const ACHIEVEMENTS = 'achievements-list/'
  await setRows(ACHIEVEMENTS, makeAchievements(5000))
  const page = await lists.openList('/user/admin/achievements', ACHIEVEMENTS)
  await chooseRows(page, ACHIEVEMENTS, 200)
  const measured = await traceLongestTask(world.browser, page, async () => {
    await lists.readAfter(page, ACHIEVEMENTS, () => page.locator('.p-paginator-next').click())
    await lists.readAfter(page, ACHIEVEMENTS, () => page.locator('.p-paginator-page', { hasText: /^5$/ }).click())
    await lists.readAfter(page, ACHIEVEMENTS, () => page.locator('.p-paginator-last').click())
  })
  console.log(describeLongestTask('5,000 achievements, 200 a page', measured))
  assert.match(lists.reads(ACHIEVEMENTS).at(-1).query, /^\?page=25&page_size=200&_=/)
  assert.equal(await bodyRows(page).first().locator('.achievement-title').innerText(), 'Достижение 4801')
  assert.ok(measured.tasks > 0)
  const drawn = await bodyRows(page).count()
  assert.ok(drawn > 3 && drawn < 40, `${drawn} rows drawn`)
})
