// The moderator user list in Chromium against the built client: its reads
// (query, search pause, filters, paging), its cells, failures and overlapping
// reads (the speed of a large list is in timed/admin-large-lists.test.mjs).
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { makeUsers } from '../fixture-backend/routes/admin/users.mjs'

const suite = pageSuite()
const { world, until } = suite

const reads = () => suite.sent(null, '/api/admin/users/')
const setRows = (rows, bare = false) => world.fixture.control('admin/rows', { path: 'users/', rows, bare })
const counter = page => page.locator('[data-testid=list-counter]').innerText()
const bodyRows = page => page.locator('[data-testid=list-table] tbody tr')

// The list page with its first read answered; `clock`: the page's timers on
// Playwright's clock, which runs as the real one until paused.
async function usersPage({ context = {}, clock = false } = {}) {
  const page = await world.page({ context: { timezoneId: 'Europe/Moscow', ...context } })
  if (clock) await page.clock.install()
  await seedSession(page, world.fixture.state.tokens.staff)
  const before = reads().length
  await page.goto(`${world.web.url}/user/admin/users`)
  await page.locator('[data-testid=list-table]').waitFor()
  await waitReads(page, before + 1)
  return page
}

// Until the fixture has `count` reads and the table is no longer busy.
async function waitReads(page, count) {
  await until(() => reads().length >= count, `${count} reads`)
  await page.waitForFunction(() => !document.querySelector('.p-datatable-loading-overlay'))
}

const lastQuery = () => reads().at(-1).query

async function choose(page, testid, label) {
  await page.locator(`[data-testid=${testid}]`).click()
  await page.locator('.p-dropdown-item', { hasText: label }).first().click()
}

test('the first read, the counter and three pages of 120 rows', async () => {
  await setRows(makeUsers(120))
  const asked = Date.now()
  const page = await usersPage()
  assert.equal(reads().length, 1)
  assert.match(lastQuery(), /^\?page=1&page_size=50&_=\d+$/)
  // The cache breaker is the moment of the read, after the page was asked for.
  const stamp = Number(lastQuery().split('_=')[1])
  assert.ok(stamp >= asked && stamp <= Date.now(), `${stamp} outside ${asked}…now`)
  assert.equal(await counter(page), 'Найдено: 120')
  assert.equal(await bodyRows(page).count(), 50)
  assert.equal(await page.locator('.p-paginator-page').count(), 3)
  assert.equal(await page.title(), 'Пользователи • Панель Модера | Норвалис')
  assert.equal(await page.locator('.page-header-description').innerText(), 'Все юзеры платформы — поиск, фильтры по платформам и активности')
  assert.equal(await page.locator('[data-testid=list-search]').getAttribute('placeholder'), 'Поиск: nickname, display_name, телефон, sso_user_id, ID')
})

test('the frame shows before the first reply', async () => {
  // The reply is held until the frame has been seen.
  await world.fixture.control('delay', { path: '/api/admin/users/', hold: true })
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}/user/admin/users`)
  await page.locator('[data-testid=admin-sidebar]').waitFor()
  await page.locator('.page-header-title', { hasText: 'Пользователи' }).waitFor()
  await page.locator('.p-datatable-loading-overlay').waitFor()
  assert.equal(reads().length, 1)
  assert.equal(await counter(page), 'Найдено: 0')
  await world.fixture.control('release', { path: '/api/admin/users/' })
  await page.locator('.p-datatable-loading-overlay').waitFor({ state: 'detached' })
  assert.equal(reads().length, 1)
})

test('search: one read a pause after the last key, trimmed, from page 1; blanks send no search', async () => {
  await setRows(makeUsers(120))
  const page = await usersPage({ clock: true })
  // The list's reads as the page sends them, counted at once.
  await page.evaluate(() => {
    window.__listReads = 0
    const send = window.fetch
    window.fetch = function (input, init) {
      if (String(input instanceof Request ? input.url : input).includes('/api/admin/users/')) window.__listReads += 1
      return send.call(this, input, init)
    }
  })
  const sentByPage = () => page.evaluate(() => window.__listReads)
  await page.locator('.p-paginator-page', { hasText: '3' }).click()
  await waitReads(page, 2)
  // The pause counted on the page's clock, whatever the machine's speed.
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  await page.locator('[data-testid=list-search]').evaluate((box) => {
    const text = '  ivan petrov '
    for (let i = 1; i <= text.length; i += 1) {
      box.value = text.slice(0, i)
      box.dispatchEvent(new InputEvent('input', { bubbles: true, data: text[i - 1], inputType: 'insertText' }))
    }
  })
  await page.clock.runFor(349)
  assert.equal(await sentByPage(), 1, 'no read before the pause')
  await page.clock.runFor(1)
  await waitReads(page, 3)
  assert.match(lastQuery(), /^\?page=1&page_size=50&search=ivan\+petrov&_=\d+$/)
  await page.clock.runFor(5_000)
  assert.equal(await sentByPage(), 2, 'one read for the whole word')
  assert.equal(reads().length, 3)
  assert.equal(await counter(page), 'Найдено: 0')

  await page.locator('[data-testid=list-search]').fill('   ')
  await page.clock.runFor(350)
  await waitReads(page, 4)
  assert.match(lastQuery(), /^\?page=1&page_size=50&_=\d+$/)
})

test('filters: each change reads page 1 with its key; a cleared box or the "all" entry drops it', async () => {
  await setRows(makeUsers(120))
  const page = await usersPage()
  await page.locator('.p-paginator-page', { hasText: '3' }).click()
  await waitReads(page, 2)
  assert.match(lastQuery(), /^\?page=3&page_size=50&_=/)

  // The "all" entries read as themselves, at start and when chosen again.
  const shown = testid => page.locator(`[data-testid=${testid}] .p-dropdown-label`).innerText()
  assert.deepEqual([await shown('filter-platform'), await shown('filter-activity')], ['Все платформы', 'Любая активность'])
  const steps = [
    [() => page.getByText('Только админы').click(), /^\?page=1&page_size=50&is_admin=true&_=\d+$/],
    [() => page.getByText('Только админы').click(), /^\?page=1&page_size=50&_=\d+$/],
    [() => choose(page, 'filter-platform', 'Без подключенных платформ'), /^\?page=1&page_size=50&platform=none&_=\d+$/],
    [() => choose(page, 'filter-activity', 'Неактивные'), /^\?page=1&page_size=50&platform=none&is_active=false&_=\d+$/],
    [() => choose(page, 'filter-platform', 'Все платформы'), /^\?page=1&page_size=50&is_active=false&_=\d+$/],
    [() => page.getByText('С подпиской').click(), /^\?page=1&page_size=50&is_active=false&with_subscription=true&_=\d+$/],
  ]
  for (const [step, expected] of steps) {
    const count = reads().length
    await step()
    await waitReads(page, count + 1)
    assert.match(lastQuery(), expected)
  }
  assert.equal(reads().length, 8)
  assert.equal(await shown('filter-platform'), 'Все платформы')
})

test('20 rows a page from page 3 reads page 6', async () => {
  await setRows(makeUsers(120))
  const page = await usersPage()
  await page.locator('.p-paginator-page', { hasText: '3' }).click()
  await waitReads(page, 2)
  await page.locator('.p-paginator-rpp-options').click()
  await page.locator('.p-dropdown-item', { hasText: /^20$/ }).click()
  await waitReads(page, 3)
  assert.match(lastQuery(), /^\?page=6&page_size=20&_=\d+$/)
  assert.equal(await bodyRows(page).count(), 20)
})

test('replies: a bare array, an empty page, a large count', async () => {
  const cases = [
    [() => setRows(makeUsers(7), true), 'Найдено: 7', 7],
    [() => world.fixture.control('admin/reply', { path: 'users/', body: { results: [], count: 0 } }), 'Найдено: 0', 1],
    [() => world.fixture.control('admin/reply', { path: 'users/', body: { count: 12000, results: makeUsers(50) } }), 'Найдено: 12000', 50],
  ]
  for (const [arrange, text, rowCount] of cases) {
    await suite.reset()
    await arrange()
    const page = await usersPage()
    assert.equal(await counter(page), text)
    assert.equal(await bodyRows(page).count(), rowCount, text)
    if (text === 'Найдено: 0') assert.equal((await bodyRows(page).innerText()).trim(), '')
    await page.close()
  }
})

test('cells: avatar or initial, the user link, platforms in their order, badges, dates in the web view\'s zone', async () => {
  await setRows([
    {
      id: 17, avatar: '', nickname: 'ivan', display_name: 'Иван', sso_user_id: 'sso-17', phone_number: '+79001234567',
      platforms: ['xbox', 'steam', 'ps'], is_active: true, is_admin: true, has_subscription: true,
      last_login_at: '2026-12-14T13:46:00Z', last_sync_time: '2026-12-14T16:46:30+03:00', created_at: '2026-12-14T10:00:00+03:00',
    },
    {
      id: 'a/b', avatar: null, nickname: '', display_name: null, sso_user_id: '', phone_number: '',
      platforms: [], is_active: false, is_admin: false, has_subscription: false,
      last_login_at: null, last_sync_time: '', created_at: null,
    },
  ])
  const page = await usersPage()
  const cells = await page.locator('[data-testid=list-table] tbody tr').evaluateAll(rows => rows.map((tr) => {
    const td = [...tr.querySelectorAll('td')]
    return {
      initial: td[0].querySelector('[data-testid=user-initial]')?.textContent,
      link: [td[0].querySelector('a').textContent, td[0].querySelector('a').getAttribute('href')],
      ids: td[0].querySelector('.admin-mono').textContent,
      contact: td[1].textContent.trim(),
      platforms: [...td[2].querySelectorAll('i')].map(i => [i.dataset.platform, i.getAttribute('aria-label')]),
      platformText: td[2].textContent.trim(),
      badges: [...td[3].querySelectorAll('.badge')].map(b => `${b.textContent} ${b.className}`),
      activity: [...td[4].querySelectorAll('span')].map(s => s.textContent),
      open: [td[5].textContent.trim(), td[5].querySelector('a').getAttribute('href')],
    }
  }))
  assert.deepEqual(cells[0], {
    initial: 'I',
    link: ['@ivan', '/user/admin/users/17'],
    ids: 'id=17 sso=sso-17',
    contact: '+79001234567',
    platforms: [['steam', 'Steam'], ['ps', 'PlayStation'], ['xbox', 'Xbox']],
    platformText: '',
    badges: ['active badge badge-success', 'admin badge badge-violet', 'подписка badge badge-gold'],
    activity: ['Вход: 14.12.2026, 16:46', 'Sync: 14.12.2026, 16:46', 'Создан: 14.12.2026'],
    open: ['Открыть', '/user/admin/users/17'],
  })
  assert.deepEqual(cells[1], {
    initial: '?',
    link: ['@', '/user/admin/users/a%2Fb'],
    ids: 'id=a/b sso=—',
    contact: '—',
    platforms: [],
    platformText: '—',
    badges: ['inactive badge badge-muted'],
    activity: ['Вход: —', 'Sync: —', 'Создан: —'],
    open: ['Открыть', '/user/admin/users/a%2Fb'],
  })
  await page.locator('a', { hasText: '@ivan' }).click()
  await page.waitForFunction(() => location.pathname === '/user/admin/users/17')
})

test('a failed read keeps the rows and the total and says so until a read succeeds', async () => {
  await setRows(makeUsers(120))
  const page = await usersPage()
  await world.fixture.control('fail', { path: '/api/admin/users/', status: 500, times: 2 })
  await page.getByText('Только админы').click()
  await waitReads(page, 3)
  assert.equal(await counter(page), 'Найдено: 120')
  assert.equal(await bodyRows(page).count(), 50)
  assert.equal(await page.locator('[data-testid=list-failed]').innerText(), 'Не удалось загрузить')
  await page.getByText('Только админы').click()
  await waitReads(page, 4)
  assert.equal(await page.locator('[data-testid=list-failed]').count(), 0)
})

test('a search read answered late never replaces a newer one\'s rows', async () => {
  await setRows([...makeUsers(3), { ...makeUsers(1, { from: 50 })[0], nickname: 'aaa' }, { ...makeUsers(1, { from: 60 })[0], nickname: 'bbb' }, { ...makeUsers(1, { from: 61 })[0], nickname: 'bbb2' }])
  await world.fixture.control('delay', { path: '/api/admin/users/', query: 'search=aaa', hold: true })
  const page = await usersPage()
  const search = page.locator('[data-testid=list-search]')
  await search.fill('aaa')
  const count = reads().length
  await until(() => reads().length !== count, 'the search read')
  await search.fill('bbb')
  await page.waitForFunction(() => document.querySelector('[data-testid=list-counter]').textContent === 'Найдено: 2')
  // The older read answers now; the overlay stays while any read runs.
  await world.fixture.control('release', { path: '/api/admin/users/' })
  await page.waitForFunction(() => !document.querySelector('.p-datatable-loading-overlay'))
  assert.equal(await counter(page), 'Найдено: 2')
  assert.deepEqual(await page.locator('[data-testid=user-cell] .admin-user-link').allInnerTexts(), ['@bbb', '@bbb2'])
})

// The component kit's own labels (its pager's buttons and pages, the table's
// sort and selection marks, the lists' clear buttons) come in Russian.
test('no label of the kit in the table or its pager is English', async () => {
  await setRows(makeUsers(120))
  const page = await usersPage()
  await page.locator('.p-paginator-page', { hasText: /^2$/ }).click()
  await waitReads(page, 2)
  const labels = await page.evaluate(() => [...document.querySelectorAll('.p-paginator, .p-paginator *, .p-datatable thead *, .p-dropdown, .p-dropdown *, .p-column-filter *')]
    .flatMap(e => ['aria-label', 'title', 'aria-roledescription'].map(name => e.getAttribute(name)).filter(Boolean)))
  for (const label of ['Первая страница', 'Предыдущая страница', 'Страница 1', 'Страница 2', 'Следующая страница', 'Последняя страница']) {
    assert.ok(labels.includes(label), `"${label}" among ${JSON.stringify(labels)}`)
  }
  assert.deepEqual(labels.filter(label => /[A-Za-z]{2,}/.test(label)), [])
})
