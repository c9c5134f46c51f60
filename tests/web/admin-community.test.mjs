// The moderator community pages in Chromium against the built client: the
// friendship list, the thread list and the thread view with its pager,
// message looks, overlapping page reads and message text shown as text.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, until } = suite

const requests = path => suite.requests(r => r.path === `/api/admin/${path}`)
const header = page => page.locator('.page-header-title').innerText()
const bodyRows = page => page.locator('[data-testid=list-table] tbody tr')

async function staffPage(path) {
  const page = await world.page({ context: { timezoneId: 'Europe/Moscow' } })
  page.dialogs = []
  page.on('dialog', (dialog) => { page.dialogs.push(dialog.message()); void dialog.dismiss().catch(() => {}) })
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}${path}`)
  await page.locator('[data-testid=back-link], [data-testid=list-table]').first().waitFor()
  return page
}

async function choose(page, testid, label) {
  await page.locator(`[data-testid=${testid}]`).click()
  await page.locator('.p-dropdown-item', { hasText: label }).first().click()
}

test('friendships: the states, their badges, the filter and the empty cells', async () => {
  const page = await staffPage('/user/admin/friendships')
  await until(() => requests('friendships/').length === 1, 'the first read')
  await bodyRows(page).nth(5).waitFor()
  assert.equal(await page.title(), 'Дружба • Панель Модера | Норвалис')
  assert.deepEqual(await bodyRows(page).evaluateAll(rows => rows.map((tr) => {
    const td = tr.querySelectorAll('td')
    return [td[0].textContent.trim(), td[1].textContent.trim(), td[2].textContent.trim(), td[3].querySelector('.badge').className,
      td[3].textContent.trim(), td[4].textContent.trim(), td[5].textContent.trim()]
  })), [
    ['@from0', '→', '@to0', 'badge badge-warn', 'PENDING', 'привет 0', '14.12.2026, 16:05:09'],
    ['@from1', '→', '@to1', 'badge badge-success', 'ACCEPTED', '—', '—'],
    ['@from2', '→', '@to2', 'badge badge-muted', 'REJECTED', 'привет 2', '14.12.2026, 16:05:09'],
    ['@from3', '→', '@to3', 'badge badge-danger', 'BLOCKED', '—', '14.12.2026, 16:05:09'],
    ['@from4', '→', '@to4', 'badge badge-muted', 'LOST', 'привет 4', '14.12.2026, 16:05:09'],
    ['@from5', '→', '@to5', 'badge badge-muted', '', '—', '14.12.2026, 16:05:09'],
  ])
  assert.equal(await bodyRows(page).first().locator('a').first().getAttribute('href'), '/user/admin/users/10')

  // The "all" entries read as themselves, at start and when chosen again.
  const shown = () => page.locator('[data-testid=filter-status] .p-dropdown-label').innerText()
  assert.equal(await shown(), 'Все статусы')
  await page.locator('[data-testid=filter-status]').click()
  assert.deepEqual(await page.locator('.p-dropdown-item').allInnerTexts(), ['Все статусы', 'PENDING (ждёт подтверждения)',
    'ACCEPTED (друзья)', 'REJECTED (отклонено)', 'BLOCKED (заблокирован)'])
  await page.locator('.p-dropdown-item', { hasText: 'BLOCKED' }).click()
  await until(() => requests('friendships/').length === 2, 'the filtered read')
  assert.match(requests('friendships/')[1].query, /^\?page=1&page_size=50&status=BLOCKED&_=\d+$/)
  await choose(page, 'filter-status', 'Все статусы')
  await until(() => requests('friendships/').length === 3, 'the unfiltered read')
  assert.match(requests('friendships/')[2].query, /^\?page=1&page_size=50&_=\d+$/)
  assert.equal(await shown(), 'Все статусы')
})

test('threads: names by type, counts, participants, previews and the type filter', async () => {
  const page = await staffPage('/user/admin/chat')
  await bodyRows(page).nth(5).waitFor()
  const cells = await bodyRows(page).evaluateAll(rows => rows.map((tr) => {
    const td = tr.querySelectorAll('td')
    return {
      name: td[0].querySelector('[data-testid=thread-link]').textContent.trim(),
      icon: td[0].querySelector('i').className,
      href: td[0].querySelector('a').getAttribute('href'),
      counts: td[0].querySelector('[data-testid=thread-counts]').textContent.trim(),
      people: [...td[1].querySelectorAll('a')].map(a => a.textContent.trim()),
      last: [...td[2].querySelectorAll('.community-last > span')].map(span => span.textContent.replace(/\s+/g, ' ').trim()),
    }
  }))
  assert.deepEqual(cells.slice(0, 3), [
    { name: 'Личная #5', icon: 'fa-light fa-user', href: '/user/admin/chat/5', counts: '2 участников · 3 сообщений', people: ['@ivan', '@olga'], last: ['@ivan · 14.12.2026, 16:05:09', '(медиа)'] },
    { name: 'Группа #6', icon: 'fa-light fa-users', href: '/user/admin/chat/6', counts: '3 участников · 51 сообщений', people: ['@ivan', '@olga', '@petr'], last: [] },
    { name: 'Рейд', icon: 'fa-light fa-users', href: '/user/admin/chat/7', counts: '0 участников · 3 сообщений', people: [], last: ['@olga · 14.12.2026, 16:05:09', 'встречаемся'] },
  ])
  assert.equal(await page.locator('[data-testid=thread-last] .community-sender a').count(), 0, 'the preview\'s author is no link')
  assert.equal(await page.locator('[data-testid=filter-type] .p-dropdown-label').innerText(), 'Все типы')
  await choose(page, 'filter-type', 'Личные')
  await until(() => requests('chat/threads/').length === 2, 'the filtered read')
  assert.match(requests('chat/threads/')[1].query, /^\?page=1&page_size=50&type=DIRECT&_=\d+$/)
})

const range = page => page.locator('[data-testid=pager-range]').innerText()
const messageTexts = page => page.locator('[data-testid=message-text]').allInnerTexts()

test('thread view: headers, the pager over 50 and 51 messages, an unknown thread, message looks and text', async () => {
  const page = await staffPage('/user/admin/chat/50')
  await page.locator('[data-testid=message]').nth(49).waitFor()
  assert.equal(await page.title(), 'Тред чата • Панель Модера | Норвалис')
  assert.equal(await page.locator('[data-testid=pager]').count(), 0)
  assert.match(requests('chat/threads/50/messages/')[0].query, /^\?page=1&page_size=50&_=\d+$/)
  assert.match(requests('chat/threads/50/')[0].query, /^\?_=\d+$/)
  await page.close()

  const group = await staffPage('/user/admin/chat/6')
  await group.locator('[data-testid=pager]').waitFor()
  await group.locator('[data-testid=participants-card]').waitFor()
  assert.equal(await header(group), 'Тред #6')
  assert.equal(await group.locator('.page-header-description').innerText(), 'Групповой чат, 51 сообщений')
  assert.equal(await range(group), '1 – 50 из 51')
  assert.equal(await group.locator('[data-testid=pager-back]').isDisabled(), true)
  await group.locator('[data-testid=pager-next]').click()
  await until(() => requests('chat/threads/6/messages/').length === 2, 'page 2')
  assert.match(requests('chat/threads/6/messages/')[1].query, /^\?page=2&page_size=50&_=\d+$/)
  await group.locator('[data-testid=message]').first().filter({ hasText: 'сообщение 51' }).waitFor()
  assert.equal(await range(group), '51 – 51 из 51')
  assert.equal(await group.locator('[data-testid=message]').count(), 1)
  assert.equal(await group.locator('[data-testid=pager-next]').isDisabled(), true)
  await group.close()

  const unknown = await staffPage('/user/admin/chat/999')
  await until(() => requests('chat/threads/999/messages/').length === 1 && requests('chat/threads/999/').length === 1, 'both reads')
  await unknown.waitForFunction(() => !document.querySelector('[data-testid=messages-loading]'))
  assert.equal(await header(unknown), 'Тред #999')
  assert.equal(await unknown.locator('.page-header-description').count(), 0)
  assert.equal(await unknown.locator('[data-testid=participants-card], [data-testid=pager], [data-testid=message]').count(), 0)
  assert.equal(await unknown.locator('[data-testid=messages-card] .head').innerText(), 'Сообщения')
  await unknown.close()

  // An id with a slash stays one segment: nothing goes to another path.
  const before = world.fixture.state.requests.length
  const odd = await staffPage('/user/admin/chat/..%2F..%2Foverview')
  await until(() => requests('chat/threads/..%2F..%2Foverview/messages/').length === 1 && requests('chat/threads/..%2F..%2Foverview/').length === 1, 'both reads')
  await odd.waitForFunction(() => !document.querySelector('[data-testid=messages-loading]'))
  assert.deepEqual([...new Set(world.fixture.state.requests.slice(before).map(r => r.path).filter(p => p.startsWith('/api/admin/')))].sort(),
    ['/api/admin/chat/threads/..%2F..%2Foverview/', '/api/admin/chat/threads/..%2F..%2Foverview/messages/'])
  assert.equal(await header(odd), 'Тред #../../overview')
  await odd.close()

  const looks = await staffPage('/user/admin/chat/8')
  await looks.locator('[data-testid=message]').nth(3).waitFor()
  const boxes = await looks.locator('[data-testid=message]').evaluateAll(ms => ms.map(m => ({
    look: m.className.replace('chat-message ', '').split(' ').find(c => c.startsWith('chat-message-')),
    badges: [...m.querySelectorAll('.badge')].map(b => b.textContent.trim()),
    style: getComputedStyle(m).fontStyle,
    text: m.querySelector('[data-testid=message-text]').textContent,
    fits: m.scrollWidth <= m.clientWidth + 1,
  })))
  assert.deepEqual(boxes.map(b => [b.look, b.badges]), [
    ['chat-message-system', ['SYSTEM']],
    ['chat-message-media', ['edited', 'IMAGE', '📎 2']],
    ['chat-message-plain', []],
    ['chat-message-plain', []],
  ])
  assert.equal(boxes[0].style, 'italic')
  assert.equal(boxes[1].text, '(медиа)')
  assert.equal(boxes[2].text, '<img src=x onerror=alert(1)>')
  assert.ok(boxes[3].fits, 'a long word breaks inside its box')
  assert.equal(await looks.locator('img[src="x"]').count(), 0)
  assert.deepEqual(looks.dialogs, [])
  assert.equal(await header(looks), 'Тред #8')
  assert.equal(await looks.locator('.page-header-description').innerText(), 'Личный чат, 4 сообщений')
})

test('thread view: a late page never replaces the range shown', async () => {
  await world.fixture.control('delay', { path: '/api/admin/chat/threads/120/messages/', query: 'page=2', ms: 1500, times: 1 })
  const page = await staffPage('/user/admin/chat/120')
  await page.locator('[data-testid=pager]').waitFor()
  await page.waitForFunction(() => document.querySelector('.page-header-title')?.textContent === 'Большой')
  await page.locator('[data-testid=pager-next]').click()
  await until(() => requests('chat/threads/120/messages/').length === 2, 'page 2 asked')
  await page.locator('[data-testid=pager-next]').click()
  assert.equal(await range(page), '101 – 120 из 120')
  await until(() => requests('chat/threads/120/messages/').length === 3, 'page 3 asked')
  await page.locator('[data-testid=message-text]', { hasText: 'сообщение 101' }).waitFor()
  // Page 2's late reply comes in and changes nothing.
  await new Promise(resolve => setTimeout(resolve, 1700))
  assert.equal(await range(page), '101 – 120 из 120')
  const texts = await messageTexts(page)
  assert.equal(texts.length, 20)
  assert.equal(texts[0], 'сообщение 101')
})

test('thread view: a next page that fails says so in the card, under the range it asked', async () => {
  // Two tries: a failed read is sent once more at once.
  await world.fixture.control('fail', { path: '/api/admin/chat/threads/120/messages/', query: 'page=2', status: 500, times: 2 })
  const page = await staffPage('/user/admin/chat/120')
  await page.locator('[data-testid=pager]').waitFor()
  await page.locator('[data-testid=message-text]', { hasText: 'сообщение 1' }).first().waitFor()
  assert.equal(await page.locator('[data-testid=messages-failed]').count(), 0)
  await page.locator('[data-testid=pager-next]').click()
  await page.locator('[data-testid=messages-failed]').waitFor()
  assert.equal(await page.locator('[data-testid=messages-failed]').innerText(), 'Не удалось загрузить')
  assert.equal(await range(page), '51 – 100 из 120')
  assert.equal(await page.locator('[data-testid=message]').count(), 0)
  // The next press reads on and clears the line.
  await page.locator('[data-testid=pager-next]').click()
  await page.locator('[data-testid=message-text]', { hasText: 'сообщение 101' }).waitFor()
  assert.equal(await page.locator('[data-testid=messages-failed]').count(), 0)
})
