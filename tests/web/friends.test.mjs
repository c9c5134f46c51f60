// The friends page in Chromium against the fixture's chat service: friends
// with the search, the tabs from the address, requests both ways, removal,
// blocks, and the message button that opens or creates the conversation.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitFor, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, sent } = suite

const chatWrites = () => suite.requests(r => r.path.startsWith('/api/chat/') && r.method !== 'GET')
const menuItem = (page, title) => page.locator('[data-testid="left-bar"] .menu-item', { hasText: title })
const tabButton = (page, key) => page.locator(`.custom-tab-button[data-tab="${key}"]`)
const cardNames = page => page.locator('[data-testid=friend-card] .friends-card-name').allInnerTexts()

const friend = (id, nickname, extra = {}) => ({ friendship_id: 900 + id, id: 900 + id, friend_id: id, friend_nickname: nickname, ...extra })

// Answers every blocking dialog from a queue (true: accept, false: dismiss)
// and keeps what each one said.
function dialogs(page, answers = []) {
  const seen = []
  page.on('dialog', async (d) => {
    seen.push({ type: d.type(), message: d.message() })
    if (answers.shift() === false) await d.dismiss()
    else await d.accept()
  })
  return seen
}

async function openFriends(path = '/user/friends', chat = {}) {
  await world.fixture.control('chat', chat)
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, path)
  await page.locator('[data-panel]').waitFor()
  return page
}

test('three friends: the count, the cards, a search that keeps the label, no match, none at all', async () => {
  const page = await openFriends('/user/friends', { friends: [friend(1, 'Alpha'), friend(2, 'Beta'), friend(3, 'VALERA')] })
  assert.equal(await page.title(), 'Друзья | Норвалис')
  await page.getByText('Управляй своим списком друзей, заявками и заблокированными пользователями').waitFor()
  assert.equal(await tabButton(page, 'friends').innerText(), 'Друзья (3)')
  assert.deepEqual(await cardNames(page), ['@Alpha', '@Beta', '@VALERA'])

  await page.getByPlaceholder('Поиск друзей...').fill('al')
  assert.deepEqual(await cardNames(page), ['@Alpha', '@VALERA'])
  assert.equal(await tabButton(page, 'friends').innerText(), 'Друзья (3)')

  await page.getByPlaceholder('Поиск друзей...').fill('zz')
  await page.getByText('Друзья не найдены').waitFor()
  assert.equal(await page.getByPlaceholder('Поиск друзей...').count(), 1)
  assert.equal(await page.getByText('Добавляйте друзей через их публичные профили').count(), 0)

  const empty = await openFriends('/user/friends', { friends: [] })
  await empty.getByText('У вас пока нет друзей').waitFor()
  await empty.getByText('Добавляйте друзей через их публичные профили').waitFor()
  assert.equal(await empty.getByPlaceholder('Поиск друзей...').count(), 0)
  assert.equal(await tabButton(empty, 'friends').innerText(), 'Друзья (0)')
})

test('lists that could not be read say so on every tab, not that there are none; read again, they show', async () => {
  const page = await world.page()
  await world.fixture.control('chat', { friends: [] })
  await page.route('**/api/chat/friends/**', route => route.abort())
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/user/friends')
  for (const [key, heading] of [
    ['friends', 'Не удалось загрузить друзей'],
    ['requests', 'Не удалось загрузить заявки в друзья'],
    ['blocked', 'Не удалось загрузить заблокированных пользователей'],
  ]) {
    await tabButton(page, key).click()
    const card = page.locator(`[data-panel="${key}"] [data-testid="empty-card"]`)
    await card.getByText(heading).waitFor()
    assert.equal(await card.getByText('Попробуйте обновить страницу').count(), 1, key)
    assert.equal(await card.count(), 1, key)
  }
  await page.unroute('**/api/chat/friends/**')
  await page.reload()
  await page.getByText('У вас пока нет друзей').waitFor()
  await tabButton(page, 'blocked').click()
  await page.locator('[data-panel="blocked"]').getByText('Нет заблокированных пользователей').waitFor()
})

test('the public-page button: disabled with "Профиль скрыт" for a hidden profile, else the encoded nickname', async () => {
  const page = await openFriends('/user/friends', { friends: [friend(1, 'Hidden', { is_public: false }), friend(2, 'a b')] })
  const [hidden, open_] = [0, 1].map(i => page.locator('[data-testid=friend-card]').nth(i).locator('[data-testid=public-page-tip]'))
  assert.equal(await hidden.locator('button').isDisabled(), true)
  assert.equal(await hidden.locator('button').getAttribute('aria-label'), 'Профиль скрыт')
  await hidden.hover()
  await page.locator('.p-tooltip', { hasText: 'Профиль скрыт' }).waitFor()
  assert.equal(await open_.locator('button').getAttribute('aria-label'), 'Открыть публичную страницу')
  await open_.locator('button').click()
  await page.waitForFunction(() => location.pathname === '/gamers/a%20b')
})

test('the tab comes from ?tab= (first value, exact case); the left bar\'s "Друзья" brings Friends back', async () => {
  const blocked = [
    { id: 1, direction: 'outgoing', user_id: 5, nickname: 'Alpha', created_at: '2024-03-05T12:00:00' },
    { id: 2, direction: 'incoming', from_user: 6, nickname: 'Beta' },
  ]
  const page = await openFriends('/user/friends?tab=blocked&tab=requests', { blocked })
  assert.equal(await page.locator('[data-panel]').getAttribute('data-panel'), 'blocked')
  assert.equal(await tabButton(page, 'blocked').innerText(), 'Заблокированные (1)')
  assert.deepEqual(await page.locator('[data-testid=blocked-card] .friends-card-name').allInnerTexts(), ['@Alpha'])
  await page.getByText('Заблокирован 05.03.2024').waitFor()
  await menuItem(page, 'Друзья').click()
  await waitForPath(page, '/user/friends')
  await page.locator('[data-panel=friends]').waitFor()

  const upper = await openFriends('/user/friends?tab=Requests')
  assert.equal(await upper.locator('[data-panel]').getAttribute('data-panel'), 'friends')
})

test('requests: newest first over both directions, incoming first on a tie, undated last; the pill counts incoming only', async () => {
  const page = await openFriends('/user/friends?tab=requests', {
    incoming: [
      { id: 11, from_user: 21, from_user_nickname: 'Старый', created_at: '2024-01-01T10:00:00Z', message: 'давно' },
      { id: 12, from_user: 22, from_user_info: { nickname: 'Бездаты' } },
      { id: 13, from_user: 23, from_user_nickname: 'Равный', created_at: '2024-02-01T10:00:00Z' },
    ],
    outgoing: [
      { id: 14, to_user: 24, to_user_nickname: 'Мой', created_at: '2024-02-01T10:00:00Z' },
      { id: 15, to_user: 25, to_user_nickname: 'Новый', created_at: '2024-03-01T10:00:00Z' },
    ],
  })
  const rows = page.locator('[data-testid=request-row]')
  assert.deepEqual(await rows.locator('.friends-request-name').allInnerTexts(), ['Новый', 'Равный', 'Мой', 'Старый', 'Бездаты'])
  assert.deepEqual(await Promise.all([0, 1, 2, 3, 4].map(i => rows.nth(i).getAttribute('data-direction'))),
    ['outgoing', 'incoming', 'outgoing', 'incoming', 'incoming'])
  assert.equal(await rows.locator('.friends-request-mine').count(), 2)
  assert.equal(await rows.nth(0).getByText('От вас').count(), 1)
  assert.equal(await rows.locator('[data-testid=request-waiting][aria-label="Ожидает ответа"]').count(), 2)
  assert.equal(await rows.nth(4).locator('[data-testid=request-date]').count(), 0)
  assert.equal(await rows.nth(3).getByText('давно').count(), 1)
  assert.equal(await tabButton(page, 'requests').locator('[data-testid=tab-badge]').innerText(), '3')
})

for (const emptyWrites of [false, true]) {
  test(`accepting sends PATCH, the row leaves, the friend and the left bar follow${emptyWrites ? ' (answered 204 without a body)' : ''}`, async () => {
    const page = await openFriends('/user/friends?tab=requests', {
      emptyWrites,
      incoming: [
        { id: 31, from_user: 41, from_user_nickname: 'Gamma', created_at: '2024-01-01T10:00:00Z' },
        { id: 32, from_user: 42, from_user_nickname: 'Delta', created_at: '2024-01-02T10:00:00Z' },
      ],
    })
    const seen = dialogs(page)
    const badge = menuItem(page, 'Друзья').locator('.menu-badge')
    await waitFor(async () => (await badge.count()) === 1 && (await badge.innerText()) === '2')
    await page.locator('[data-testid=request-row]', { hasText: 'Gamma' }).getByRole('button', { name: 'Принять заявку' }).click()
    await page.locator('[data-testid=request-row]', { hasText: 'Gamma' }).waitFor({ state: 'detached' })
    assert.equal(sent('PATCH', '/api/chat/friends/accept/31/').length, 1)
    await waitFor(async () => (await badge.innerText()) === '1')
    assert.equal(await tabButton(page, 'requests').locator('[data-testid=tab-badge]').innerText(), '1')
    await tabButton(page, 'friends').click()
    await page.locator('[data-testid=friend-card]', { hasText: '@Gamma' }).waitFor()
    assert.equal(await tabButton(page, 'friends').innerText(), 'Друзья (1)')
    assert.deepEqual(seen, [])
  })
}

test('a refused acceptance alerts the service\'s error, else the page\'s text, and keeps the row', async () => {
  for (const [body, text] of [[{ error: 'Нельзя' }, 'Нельзя'], [{ detail: 'x' }, 'Ошибка принятия заявки']]) {
    await suite.reset()
    await world.fixture.control('fail', { method: 'PATCH', path: '/api/chat/friends/accept/31/', status: 400, body })
    const page = await openFriends('/user/friends?tab=requests', { incoming: [{ id: 31, from_user: 41, from_user_nickname: 'Gamma' }] })
    const seen = dialogs(page)
    await page.getByRole('button', { name: 'Принять заявку' }).click()
    await waitFor(() => seen.length === 1)
    assert.deepEqual(seen, [{ type: 'alert', message: text }])
    assert.equal(await page.locator('[data-testid=request-row]', { hasText: 'Gamma' }).count(), 1)
  }
})

test('removing asks first (cancel sends nothing) and sends the friendship id, else the row\'s id', async () => {
  const page = await openFriends('/user/friends', {
    friends: [friend(1, 'Alpha'), { id: 77, friend_id: 2, friend_nickname: 'Beta' }],
  })
  const seen = dialogs(page, [false, true, true])
  const removeOf = name => page.locator('[data-testid=friend-card]', { hasText: name }).getByRole('button', { name: 'Удалить из друзей' })
  await removeOf('Alpha').click()
  await waitFor(() => seen.length === 1)
  assert.deepEqual(seen[0], { type: 'confirm', message: 'Удалить Alpha из друзей?' })
  assert.deepEqual(chatWrites(), [])

  await removeOf('Alpha').click()
  await page.locator('[data-testid=friend-card]', { hasText: 'Alpha' }).waitFor({ state: 'detached' })
  assert.equal(sent('DELETE', '/api/chat/friends/remove/901/').length, 1)
  await removeOf('Beta').click()
  await page.locator('[data-testid=friend-card]', { hasText: 'Beta' }).waitFor({ state: 'detached' })
  assert.equal(sent('DELETE', '/api/chat/friends/remove/77/').length, 1)
  await page.getByText('У вас пока нет друзей').waitFor()
})

test('unblocking asks first, sends the user id, and a failure alerts the error or the page\'s text', async () => {
  const blocked = [
    { id: 1, direction: 'outgoing', user_id: 5, nickname: 'Alpha' },
    { id: 2, direction: 'outgoing', user_id: 6, nickname: 'Beta' },
    { id: 3, direction: 'incoming', from_user: 7, nickname: 'Gamma' },
  ]
  await world.fixture.control('fail', { method: 'DELETE', path: '/api/chat/friends/unblock/6/', status: 400, body: { error: 'Рано' }, times: 1 })
  const page = await openFriends('/user/friends?tab=blocked', { blocked })
  const seen = dialogs(page, [false, true, true, true])
  const unblockOf = name => page.locator('[data-testid=blocked-card]', { hasText: name }).getByRole('button', { name: 'Разблокировать' })
  await unblockOf('Alpha').click()
  await waitFor(() => seen.length === 1)
  assert.deepEqual(seen[0], { type: 'confirm', message: 'Разблокировать Alpha?' })
  assert.deepEqual(chatWrites(), [])
  await unblockOf('Alpha').click()
  await page.locator('[data-testid=blocked-card]', { hasText: 'Alpha' }).waitFor({ state: 'detached' })
  assert.equal(sent('DELETE', '/api/chat/friends/unblock/5/').length, 1)
  assert.equal(await tabButton(page, 'blocked').innerText(), 'Заблокированные (1)')

  await unblockOf('Beta').click()
  await waitFor(() => seen.length === 4)
  assert.deepEqual(seen.slice(2), [{ type: 'confirm', message: 'Разблокировать Beta?' }, { type: 'alert', message: 'Рано' }])
  await world.fixture.control('fail', { method: 'DELETE', path: '/api/chat/friends/unblock/6/', status: 500, body: {}, times: 1 })
  await unblockOf('Beta').click()
  await waitFor(() => seen.length === 6)
  assert.equal(seen[5].message, 'Ошибка разблокировки')
  assert.equal(await page.locator('[data-testid=blocked-card]', { hasText: 'Beta' }).count(), 1)
})

test('unblocking an entry without a user id alerts the page\'s text and sends nothing', async () => {
  const page = await openFriends('/user/friends?tab=blocked', { blocked: [{ id: 1, direction: 'outgoing', nickname: 'Ghost' }] })
  const seen = dialogs(page)
  await page.locator('[data-testid=blocked-card]', { hasText: 'Ghost' }).getByRole('button', { name: 'Разблокировать' }).click()
  await waitFor(() => seen.length === 2)
  assert.deepEqual(seen, [{ type: 'confirm', message: 'Разблокировать Ghost?' }, { type: 'alert', message: 'Ошибка разблокировки' }])
  assert.deepEqual(chatWrites(), [])
  assert.equal(await page.locator('[data-testid=blocked-card]', { hasText: 'Ghost' }).count(), 1)
})

const messageButton = page => page.locator('[data-testid=friend-card]', { hasText: 'Alpha' }).getByRole('button', { name: 'Написать сообщение' })

test('the message button opens a DIRECT conversation naming the friend in its cards, without creating one', async () => {
  const page = await openFriends('/user/friends', {
    friends: [friend(42, 'Alpha')],
    threads: [
      { id: 3, thread_type: 'GROUP', participants: [1, 42] },
      { id: 4, thread_type: 'DIRECT', participant_ids: [1, 42] },
      { id: 5, thread_type: 'DIRECT', participants_info: [{ id: '1' }, { id: '42' }] },
    ],
  })
  await messageButton(page).click()
  await waitForPath(page, '/user/messages/5')
  assert.equal(sent('POST', '/api/chat/threads/create/').length, 0)
})

test('without a DIRECT conversation that counts, it creates one and lands on it', async () => {
  const page = await openFriends('/user/friends', {
    friends: [friend(42, 'Alpha')],
    threads: [{ id: 3, thread_type: 'GROUP', participants: [1, 42] }, { id: 4, thread_type: 'DIRECT', participant_ids: [1, 42] }],
  })
  const seen = dialogs(page)
  await messageButton(page).click()
  await waitFor(() => sent('POST', '/api/chat/threads/create/').length === 1)
  assert.deepEqual(sent('POST', '/api/chat/threads/create/')[0].body, { thread_type: 'DIRECT', participant_ids: [42] })
  const created = world.fixture.state.chat.threads[0]
  await waitForPath(page, `/user/messages/${created.id}`)
  assert.deepEqual(seen, [])
})

test('a refused creation: opened when the second look-up finds it, else the error or the own text', async () => {
  const create = '/api/chat/threads/create/'
  let page = await openFriends('/user/friends', { friends: [friend(42, 'Alpha')], threads: [{ id: 8, thread_type: 'DIRECT', participants: [42] }] })
  let seen = dialogs(page)
  // The opener's first look-up fails, the creation is refused, the second look-up finds it.
  await world.fixture.control('fail', { method: 'GET', path: '/api/chat/threads/', status: 500, times: 1 })
  await world.fixture.control('fail', { method: 'POST', path: create, status: 400, body: { error: 'Уже есть' }, times: 1 })
  await messageButton(page).click()
  await waitForPath(page, '/user/messages/8')
  assert.equal(sent('POST', create).length, 1)
  assert.deepEqual(seen, [])

  for (const [body, text] of [[{ error: 'Нельзя писать' }, 'Нельзя писать'], [{}, 'Не удалось создать беседу.']]) {
    await suite.reset()
    await world.fixture.control('fail', { method: 'POST', path: create, status: 400, body })
    page = await openFriends('/user/friends', { friends: [friend(42, 'Alpha')] })
    seen = dialogs(page)
    // The page's own reads of the threads (the left bar's count) are over first.
    await page.waitForLoadState('networkidle')
    const looks = sent('GET', '/api/chat/threads/').length
    await messageButton(page).click()
    await waitFor(() => seen.length === 1)
    assert.deepEqual(seen, [{ type: 'alert', message: text }])
    assert.equal(sent('GET', '/api/chat/threads/').length, looks + 2)
    assert.equal(new URL(page.url()).pathname, '/user/friends')
    assert.equal(await messageButton(page).isDisabled(), false)
  }
})

test('created without an id: "Не удалось открыть диалог. Попробуйте позже.", and no move', async () => {
  await world.fixture.control('fail', { method: 'POST', path: '/api/chat/threads/create/', status: 201, body: { thread_type: 'DIRECT' } })
  const page = await openFriends('/user/friends', { friends: [friend(42, 'Alpha')] })
  const seen = dialogs(page)
  await messageButton(page).click()
  await waitFor(() => seen.length === 1)
  assert.deepEqual(seen, [{ type: 'alert', message: 'Не удалось открыть диалог. Попробуйте позже.' }])
  assert.equal(new URL(page.url()).pathname, '/user/friends')
})

test('a 403 on the creation is the addressee\'s refusal: its error or the own text, no second look-up, no sign-in page', async () => {
  for (const [body, text] of [[{ error: 'X' }, 'X'], ['', 'Этот игрок ограничил сообщения.']]) {
    await suite.reset()
    await world.fixture.control('fail', { method: 'POST', path: '/api/chat/threads/create/', status: 403, body })
    const page = await openFriends('/user/friends', { friends: [friend(42, 'Alpha')] })
    const loads = []
    page.on('framenavigated', (f) => { if (f === page.mainFrame()) loads.push(new URL(f.url()).pathname) })
    const seen = dialogs(page)
    // The page's own reads of the threads (the left bar's count) are over first.
    await page.waitForLoadState('networkidle')
    const looks = sent('GET', '/api/chat/threads/').length
    await messageButton(page).click()
    await waitFor(() => seen.length === 1)
    assert.deepEqual(seen, [{ type: 'alert', message: text }])
    assert.equal(sent('GET', '/api/chat/threads/').length, looks + 1)
    await page.waitForLoadState('networkidle')
    assert.equal(new URL(page.url()).pathname, '/user/friends')
    assert.ok(!loads.includes('/account/auth'), loads.join(' '))
    assert.ok(!world.consoleLines.some(l => l.text.includes('Не авторизован')))
  }
})

// The page's next turns: whatever further presses would have started has started by then.
const pageTurns = page => page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))

test('a triple press while the change is held sends it once, asks once, and the row leaves once it is answered', async () => {
  const gamma = { id: 31, from_user: 41, from_user_nickname: 'Gamma', created_at: '2024-01-01T10:00:00Z' }
  const cases = [
    ['accept', '/user/friends?tab=requests', { incoming: [gamma] }, 'PATCH', '/api/chat/friends/accept/31/', '[data-testid=request-row]', 'Gamma', 'Принять заявку', 0],
    ['reject', '/user/friends?tab=requests', { incoming: [gamma] }, 'PATCH', '/api/chat/friends/reject/31/', '[data-testid=request-row]', 'Gamma', 'Отклонить заявку', 0],
    ['remove', '/user/friends', { friends: [friend(1, 'Alpha')] }, 'DELETE', '/api/chat/friends/remove/901/', '[data-testid=friend-card]', 'Alpha', 'Удалить из друзей', 1],
    ['unblock', '/user/friends?tab=blocked', { blocked: [{ id: 1, direction: 'outgoing', user_id: 5, nickname: 'Alpha' }] }, 'DELETE', '/api/chat/friends/unblock/5/', '[data-testid=blocked-card]', 'Alpha', 'Разблокировать', 1],
  ]
  for (const [name, address, chat, method, path, rowSelector, nickname, button, questions] of cases) {
    await suite.reset()
    const page = await openFriends(address, chat)
    const seen = dialogs(page)
    const row = page.locator(rowSelector, { hasText: nickname })
    await world.fixture.control('delay', { method, path, hold: true })
    await row.getByRole('button', { name: button }).click({ clickCount: 3 })
    await waitFor(() => sent(method, path).length > 0)
    await pageTurns(page)
    assert.equal(sent(method, path).length, 1, `${name}: once while held`)
    assert.equal(seen.length, questions, `${name}: asked ${questions}`)
    await world.fixture.control('release', { path })
    await row.waitFor({ state: 'detached' })
    await pageTurns(page)
    assert.equal(chatWrites().length, 1, `${name}: once in all`)
    await page.close()
  }
})
