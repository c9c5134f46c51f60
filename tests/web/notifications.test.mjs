// The notification inbox in Chromium against the fixture's inbox: pages of
// 20 with "Показать ещё", the 30 s poll, opening items, the two tabs with
// the unread badge, "Прочитать все", and the live refresh under "Непрочитанные".
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, until, readUntil } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const LIST = '/api/notifications/inbox/'
const listAsks = () => suite.requests(r => r.method === 'GET' && r.path === LIST && r.query.includes('page_size=20'))
const readMarks = () => suite.requests(r => r.method === 'POST' && /\/read\/$/.test(r.path)).map(r => r.path)
const items = page => page.locator('[data-testid="inbox-item"]')
const ids = page => items(page).evaluateAll(list => list.map(el => el.dataset.id))
const tab = (page, key) => page.locator(`.custom-tab-button[data-tab="${key}"]`)

const note = (id, extra = {}) => ({
  id, title: `Событие ${id}`, body: '', type_code: 'marketing_news', type_title: '', data: {}, is_read: false,
  created_at: new Date(Date.now() - id * 60_000).toISOString(), ...extra,
})

async function openInbox(inbox, { clock = false } = {}) {
  await world.fixture.control('inbox', inbox)
  const page = await world.page()
  if (clock) await page.clock.install()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/user/notifications')
  return page
}

test('45 items: 20, 40, 45 and the button goes; the poll brings back 20; two quick presses list nothing twice; no poll after leaving', async () => {
  const page = await openInbox(Array.from({ length: 45 }, (_, i) => note(i + 1)), { clock: true })
  await until(async () => (await items(page).count()) === 20, '20 items')
  assert.equal(await page.title(), 'Уведомления | Норвалис')
  await page.getByText('Все события Хаба в одном месте').waitFor()
  const more = page.getByRole('button', { name: 'Показать ещё' })
  await more.click()
  await until(async () => (await items(page).count()) === 40, '40 items')
  await more.click()
  await until(async () => (await items(page).count()) === 45, '45 items')
  await more.waitFor({ state: 'detached' })

  // The poll runs from the end of the first loads; 30 s of a paused clock hold at least one.
  const asked = listAsks().length
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  await page.clock.runFor(30_000)
  await until(() => listAsks().length > asked, 'the poll')
  assert.match(listAsks().at(-1).query, /page=1&/)
  await until(async () => (await items(page).count()) === 20, 'the first 20 again')
  await more.waitFor()

  // Both presses ask page 2 while it is held: each item is listed once.
  await world.fixture.control('delay', { method: 'GET', path: LIST, query: 'page=2&', hold: true })
  await more.click()
  await more.click()
  await until(() => listAsks().filter(r => r.query.includes('page=2&')).length === 2, 'two asks of page 2')
  await world.fixture.control('release', { path: LIST })
  await until(async () => (await items(page).count()) === 40, '40 items')
  const shown = await ids(page)
  assert.equal(new Set(shown).size, 40)
  assert.deepEqual(shown, Array.from({ length: 40 }, (_, i) => String(i + 1)))

  // The router's moves wait on the page's frames, which a paused clock holds.
  await page.clock.resume()
  await page.getByText('Настройки уведомлений').click()
  await waitForPath(page, '/user/profile')
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  assert.equal(await page.evaluate(() => location.search), '?tab=notifications')
  const left = listAsks().length
  await page.clock.runFor(61_000)
  await page.waitForTimeout(100)
  assert.equal(listAsks().length, left, 'no poll after leaving')
})

test('opening items: the read mark first, then the target by type; a read item sends no mark', async () => {
  const page = await openInbox([
    note(1, { type_code: 'friend_request_new' }),
    note(2, { type_code: 'friend_request_new', is_read: true }),
    note(3, { type_code: 'chat_unread_reminder', data: { thread_id: 7 } }),
    note(4, { type_code: 'chat_unread_reminder', data: {} }),
    note(5, { type_code: 'friend_request_accepted', is_read: true }),
    note(6, { body: 'Текст <b>не разметка</b>', type_title: 'Новости' }),
  ])
  await until(async () => (await items(page).count()) === 6, 'six items')
  const item = id => page.locator(`[data-testid="inbox-item"][data-id="${id}"]`)
  assert.equal(await item(6).locator('.inbox-item-body').innerText(), 'Текст <b>не разметка</b>')
  assert.equal(await item(6).locator('.inbox-item-type').innerText(), 'Новости')
  assert.equal(await item(6).locator('.inbox-item-time').innerText(), '6 мин назад')

  // Items that lead nowhere: marked read, the page stays.
  for (const id of [4, 6]) {
    await item(id).click()
    await until(async () => (await item(id).getAttribute('data-read')) === 'yes', `item ${id} read`)
  }
  assert.deepEqual(readMarks(), [`${LIST}4/read/`, `${LIST}6/read/`])
  assert.equal(await page.evaluate(() => location.pathname), '/user/notifications')

  const cases = [[2, '/user/friends', []], [5, '/user/friends', []], [1, '/user/friends', [`${LIST}1/read/`]], [3, '/user/messages/7', [`${LIST}3/read/`]]]
  for (const [id, target, marks] of cases) {
    const before = readMarks().length
    await item(id).click()
    await waitForPath(page, target)
    assert.deepEqual(readMarks().slice(before), marks, `item ${id}`)
    // The conversation view of an unknown thread moves on by itself.
    if (target.startsWith('/user/messages/')) break
    await page.goBack()
    await waitForPath(page, '/user/notifications')
    await until(async () => (await item(id).count()) === 1, 'the list again')
  }
})

test('tabs and the badge: 99+, the current tab sends nothing, old items stay until the reply, a live frame keeps the unread view unread, read all under both', async () => {
  const inbox = [...Array.from({ length: 5 }, (_, i) => note(i + 1, { is_read: true })), ...Array.from({ length: 100 }, (_, i) => note(i + 6))]
  const page = await openInbox(inbox)
  await until(async () => (await items(page).count()) === 20, 'first page')
  assert.equal(await tab(page, 'unread').locator('.tab-badge').innerText(), '99+')
  assert.deepEqual((await ids(page)).slice(0, 2), ['1', '2'])

  await world.fixture.control('delay', { method: 'GET', path: LIST, query: 'unread=1', hold: true })
  const asked = listAsks().length
  await tab(page, 'unread').click()
  await until(() => listAsks().length === asked + 1, 'the unread page asked')
  assert.deepEqual((await ids(page)).slice(0, 2), ['1', '2'], 'the old items stay')
  await world.fixture.control('release', { path: LIST })
  await until(async () => (await ids(page))[0] === '6', 'the unread page')

  await tab(page, 'unread').click()
  await page.waitForTimeout(300)
  assert.equal(listAsks().length, asked + 1, 'the current tab sends nothing')

  // A live frame reloads page 1 of all; the unread view asks for its own again.
  await until(() => world.fixture.state.sockets.size === 1, 'the notifications socket')
  await world.fixture.control('push', { type: 'notification', title: 'Новое', body: '' })
  await until(() => listAsks().slice(asked + 1).some(r => !r.query.includes('unread=1')), 'the live refresh')
  await until(() => listAsks().at(-1).query.includes('unread=1'), 'the unread page again')
  const readFlags = () => items(page).evaluateAll(list => [...new Set(list.map(el => el.dataset.read))])
  assert.deepEqual(await readUntil(readFlags, flags => flags.length === 1 && flags[0] === 'no'), ['no'])

  await page.getByRole('button', { name: 'Прочитать все' }).click()
  await page.getByText('Нет непрочитанных уведомлений.').waitFor()
  await tab(page, 'unread').locator('.tab-badge').waitFor({ state: 'detached' })
  await page.getByRole('button', { name: 'Прочитать все' }).waitFor({ state: 'detached' })

  // Under "Все" every item loses its tint and the list stays.
  await world.fixture.control('inbox', [note(1), note(2, { is_read: true }), note(3)])
  await tab(page, 'all').click()
  await until(async () => (await items(page).count()) === 3, 'three items')
  await page.reload()
  await until(async () => (await items(page).count()) === 3, 'three items after a reload')
  await page.getByRole('button', { name: 'Прочитать все' }).click()
  await until(async () => (await items(page).evaluateAll(list => list.every(el => el.dataset.read === 'yes'))), 'every item read')
  assert.equal(await items(page).count(), 3)
  assert.equal(await page.locator('.inbox-item.unread').count(), 0)
})

test('an empty inbox, and the loading text while the first page is held', async () => {
  await world.fixture.control('delay', { method: 'GET', path: LIST, query: 'page_size=20', hold: true })
  await world.fixture.control('inbox', [])
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await page.goto(`${world.web.url}/user/notifications`, { waitUntil: 'domcontentloaded' })
  await page.getByText('Загружаем...').waitFor()
  await world.fixture.control('release', { path: LIST })
  await page.getByText('Пока ни одного уведомления.').waitFor()
  assert.equal(await page.getByRole('button', { name: 'Прочитать все' }).count(), 0)
  assert.equal(await tab(page, 'unread').locator('.tab-badge').count(), 0)
})

test('a failed list read says it failed, not that there are none; the next read that answers replaces the text', async () => {
  await world.fixture.control('fail', { method: 'GET', path: LIST, query: 'page_size=20', status: 500, times: 1 })
  const page = await openInbox([])
  const failed = page.getByTestId('inbox-failed')
  await failed.waitFor()
  assert.equal(await failed.innerText(), 'Не удалось загрузить уведомления. Попробуй обновить страницу.')
  assert.equal(await page.getByTestId('inbox-empty').count(), 0)
  await tab(page, 'unread').click()
  await page.getByText('Нет непрочитанных уведомлений.').waitFor()
  assert.equal(await failed.count(), 0)
})

test('"Прочитать все" pressed three times while the first is held sends one, and its outcome shows once released', async () => {
  const READ_ALL = '/api/notifications/inbox/read-all/'
  const marks = () => suite.requests(r => r.method === 'POST' && r.path === READ_ALL)
  const page = await openInbox([note(1), note(2)])
  await until(async () => (await items(page).count()) === 2, 'two items')
  await world.fixture.control('delay', { method: 'POST', path: READ_ALL, hold: true })
  const button = page.getByTestId('inbox-read-all')
  await button.click({ clickCount: 3 })
  await until(() => marks().length > 0, 'the mark')
  assert.equal(await button.isDisabled(), true)
  // Whatever a press could still start would leave in the next turns.
  await page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))
  assert.equal(marks().length, 1)
  await world.fixture.control('release', { path: READ_ALL })
  await until(async () => (await items(page).evaluateAll(list => list.every(el => el.dataset.read === 'yes'))), 'every item read')
  await button.waitFor({ state: 'detached' })
  assert.equal(marks().length, 1)
})
