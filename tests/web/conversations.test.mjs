// The conversations list in Chromium against the fixture's chat service:
// rows in the service's order with their titles, pictures, previews, badges
// and times, the tabs and the search, opening a row, and the new-conversation
// dialog with its existing-conversation check.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitFor, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { BACKEND_DOWN } from './lib/backend-down.mjs'

const suite = pageSuite()
const { world, sent } = suite

const ME = 1 // the fixture's regular account
const menuItem = (page, title) => page.locator('[data-testid="left-bar"] .menu-item', { hasText: title })
const rows = page => page.locator('[data-testid=thread-row]')
const row = (page, id) => page.locator(`[data-testid=thread-row][data-thread-id="${id}"]`)
const tab = (page, index) => page.locator(`.custom-tab-button[data-tab="${index}"]`)
const ago = ms => new Date(Date.now() - ms).toISOString()
const MIN = 60_000
const DAY = 86_400_000

function dialogs(page) {
  const seen = []
  page.on('dialog', async (d) => {
    seen.push({ type: d.type(), message: d.message() })
    await d.accept()
  })
  return seen
}

async function openList(chat = {}) {
  await world.fixture.control('chat', chat)
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/user/messages')
  await page.locator('.messages-card').waitFor()
  await page.locator('[data-testid=threads-skeleton]').waitFor({ state: 'detached' })
  return page
}

const me = { id: ME, nickname: 'player' }
const members = n => Array.from({ length: n }, (_, i) => ({ id: 100 + i, nickname: `m${i}` }))

test('rows in the reply\'s order: titles, badges, previews, the group strip and the times', async () => {
  const threads = [
    { id: 11, thread_type: 'DIRECT', participants_info: [me, { id: 2, nickname: 'Alpha' }], unread_count: 100, last_message_at: ago(30_000),
      last_message: { sender_id: ME, content: 'привет', message_type: 'TEXT' } },
    { id: 12, thread_type: 'GROUP', name: '', participants_info: [me, ...members(5)], last_message_at: ago(59.5 * MIN),
      last_message: { sender_id: 100, sender_nickname: 'm0', content: 'кто в рейд?', message_type: 'TEXT' } },
    { id: 13, thread_type: 'DIRECT', participants_info: [], unread_count: 'нет', last_message_at: ago(60.5 * MIN),
      last_message: { sender_id: 2, content: 'media/p.png', message_type: 'IMAGE' } },
    { id: 14, thread_type: 'GROUP', name: 'Рейд', participants_info: [me, ...members(3)], unread_count: 3, last_message_at: ago(7 * DAY - 60 * MIN),
      last_message: { sender: ME, message_type: 'GIF' } },
    { id: 15, thread_type: 'DIRECT', participants_info: [me, { id: 3, nickname: 'Beta' }], updated_at: ago(7 * DAY + MIN) },
  ]
  const page = await openList({ threads })
  assert.equal(await page.title(), 'Сообщения | Норвалис')
  await page.getByText('Будьте на связи с друзьями, командами и поддержкой').waitFor()
  assert.deepEqual(await rows(page).evaluateAll(els => els.map(e => e.dataset.threadId)), ['11', '12', '13', '14', '15'])
  assert.deepEqual(await rows(page).locator('[data-testid=row-title]').allInnerTexts(), ['Alpha', 'Групповой чат', 'Личная беседа', 'Рейд', 'Beta'])

  assert.equal(await row(page, 11).locator('[data-testid=row-badge]').innerText(), '99+')
  assert.equal(await row(page, 13).locator('[data-testid=row-badge]').count(), 0)
  assert.equal(await row(page, 14).locator('[data-testid=row-badge]').innerText(), '3')
  assert.equal(await tab(page, 0).locator('[data-testid=tab-badge]').innerText(), '99+')
  assert.equal(await tab(page, 1).locator('[data-testid=tab-badge]').innerText(), '99+')
  assert.equal(await tab(page, 2).locator('[data-testid=tab-badge]').innerText(), '3')

  const preview = id => row(page, id).locator('[data-testid=row-preview]').evaluate(e => e.textContent)
  assert.equal(await preview(11), 'Вы: привет')
  assert.equal(await preview(12), 'm0: кто в рейд?')
  assert.equal(await preview(13), '📷 Изображение')
  assert.equal(await preview(14), 'Вы: 🎬 GIF')
  assert.equal(await preview(15), 'Нет сообщений')

  assert.equal(await row(page, 12).locator('.messages-row-member').count(), 3)
  assert.equal(await row(page, 12).locator('[data-testid=row-more]').evaluate(e => e.textContent), ' +2')
  assert.equal(await row(page, 14).locator('.messages-row-member').count(), 3)
  assert.equal(await row(page, 14).locator('[data-testid=row-more]').count(), 0)

  const time = id => row(page, id).locator('[data-testid=row-time]').innerText()
  assert.equal(await time(11), 'только что')
  assert.equal(await time(12), '59 мин')
  assert.equal(await time(13), '1 ч')
  assert.equal(await time(14), '6 д')
  const date = await page.evaluate(v => new Date(v).toLocaleDateString('ru-RU', { day: 'numeric', month: 'short' }), threads[4].updated_at)
  assert.equal(await time(15), date)
})

test('tabs and the search: titles and message texts match, preview labels never; nothing found has its own card', async () => {
  const page = await openList({
    threads: [
      { id: 1, thread_type: 'DIRECT', participants_info: [me, { id: 2, nickname: 'Alpha' }], last_message: { sender_id: 2, content: 'media/x.png', message_type: 'IMAGE' } },
      { id: 2, thread_type: 'GROUP', name: 'Рейд', last_message: { sender_id: 2, content: 'Завтра в девять', message_type: 'TEXT' } },
    ],
  })
  const shown = () => rows(page).evaluateAll(els => els.map(e => e.dataset.threadId))
  const search = page.getByPlaceholder('Поиск бесед...')
  await search.fill('ALP')
  assert.deepEqual(await shown(), ['1'])
  await search.fill('девять')
  assert.deepEqual(await shown(), ['2'])
  await search.fill('Изображение')
  await page.getByText('Беседы не найдены').waitFor()
  await page.getByText('Попробуйте изменить параметры поиска').waitFor()
  assert.equal(await page.locator('.messages-outlined-button').count(), 0)
  await search.fill('')
  await tab(page, 2).click()
  assert.deepEqual(await shown(), ['2'])
  await tab(page, 1).click()
  assert.deepEqual(await shown(), ['1'])

  const empty = await openList({ threads: [{ id: 3, thread_type: 'GROUP', name: 'Рейд' }] })
  await tab(empty, 1).click()
  await empty.getByText('Нет личных бесед').waitFor()
  await empty.getByText('Начните новую беседу с друзьями').waitFor()
  await empty.locator('.messages-outlined-button').click()
  await empty.locator('[data-testid=new-thread-dialog]').waitFor()
})

test('each row shows its own thread\'s time after a tab switch and after a search', async () => {
  const threads = [
    { id: 1, thread_type: 'DIRECT', participants_info: [me, { id: 2, nickname: 'Alpha' }], last_message_at: ago(5 * MIN) },
    { id: 2, thread_type: 'GROUP', name: 'Рейд', participants_info: [me], last_message_at: ago(3 * 60 * MIN) },
    { id: 3, thread_type: 'DIRECT', participants_info: [me, { id: 3, nickname: 'Omega' }], last_message_at: ago(2 * DAY) },
  ]
  const page = await openList({ threads })
  const times = () => rows(page).evaluateAll(els => els.map(e => [e.dataset.threadId, e.querySelector('[data-testid=row-time]').textContent]))
  const all = [['1', '5 мин'], ['2', '3 ч'], ['3', '2 д']]
  assert.deepEqual(await times(), all)
  await tab(page, 1).click()
  await waitFor(async () => (await rows(page).count()) === 2)
  assert.deepEqual(await times(), [all[0], all[2]])
  await tab(page, 0).click()
  await waitFor(async () => (await rows(page).count()) === 3)
  await page.getByPlaceholder('Поиск бесед...').fill('omega')
  await waitFor(async () => (await rows(page).count()) === 1)
  assert.deepEqual(await times(), [all[2]])
  await page.getByPlaceholder('Поиск бесед...').fill('')
  await waitFor(async () => (await rows(page).count()) === 3)
  assert.deepEqual(await times(), all)
})

test('opening a row zeroes its count, and the left bar\'s badge drops', async () => {
  const page = await openList({
    threads: [
      { id: 21, thread_type: 'DIRECT', participants_info: [me, { id: 2, nickname: 'Alpha' }], unread_count: 4 },
      { id: 22, thread_type: 'DIRECT', participants_info: [me, { id: 3, nickname: 'Beta' }], unread_count: 2 },
    ],
  })
  const badge = menuItem(page, 'Сообщения').locator('.menu-badge')
  await waitFor(async () => (await badge.count()) === 1 && (await badge.innerText()) === '6')
  await row(page, 21).click()
  await waitForPath(page, '/user/messages/21')
  await waitFor(async () => (await badge.innerText()) === '2')
})

const friends = [
  { id: 900, friend_id: 2, friend_nickname: 'Alpha' },
  { id: 901, friend_id: '3', friend_nickname: 'Beta' },
  { id: 902, friend_id: 'u-4', friend_nickname: 'Gamma' },
]

async function openDialog(chat) {
  const page = await openList({ friends, ...chat })
  await page.getByTestId('new-thread').click()
  await page.locator('[data-testid=new-thread-dialog]').waitFor()
  return page
}
const create = page => page.getByTestId('create-thread')
const pick = (page, name) => page.getByTestId(`pick-${name}`)

test('the dialog closes only by its own buttons; a friend with a DIRECT conversation gets the hint and "Открыть беседу"', async () => {
  const page = await openDialog({ threads: [{ id: 31, thread_type: 'DIRECT', participants_info: [{ id: ME }, { id: 2, nickname: 'Alpha' }] }] })
  assert.equal(await page.locator('.p-dialog-header-close').count(), 0)
  await page.keyboard.press('Escape')
  await page.mouse.click(5, 5)
  assert.equal(await page.locator('[data-testid=new-thread-dialog]').isVisible(), true)

  assert.equal(await pick(page, 'Alpha').locator('.messages-picker-existing').count(), 1)
  await pick(page, 'Alpha').click()
  await page.getByText('Беседа с этим пользователем уже создана.').waitFor()
  assert.equal(await create(page).isDisabled(), true)
  await pick(page, 'Beta').click()
  assert.equal(await page.getByTestId('existing-hint').count(), 0)
  assert.equal(await create(page).isDisabled(), false)
  await pick(page, 'Alpha').click()
  await page.getByRole('button', { name: 'Открыть беседу' }).click()
  await waitForPath(page, '/user/messages/31')
  assert.equal(sent('POST', '/api/chat/threads/create/').length, 0)
})

test('a group needs a name that is not blank and two friends; it posts them as chosen and opens first in the list', async () => {
  const page = await openDialog({ threads: [{ id: 40, thread_type: 'DIRECT', participants_info: [{ id: ME }, { id: 9, nickname: 'Zed' }] }] })
  await page.locator('.messages-type[data-kind=GROUP]').click()
  await page.getByText('(минимум 2)').waitFor()
  await pick(page, 'Gamma').click()
  assert.equal(await create(page).isDisabled(), true)
  await pick(page, 'Beta').click()
  assert.equal(await create(page).isDisabled(), true, 'no name yet')
  await page.locator('#group-name').fill('   ')
  assert.equal(await create(page).isDisabled(), true, 'a blank name')
  await page.locator('#group-name').fill('  Рейд ')
  assert.equal(await create(page).isDisabled(), false)
  await create(page).click()
  await waitFor(() => sent('POST', '/api/chat/threads/create/').length === 1)
  assert.deepEqual(sent('POST', '/api/chat/threads/create/')[0].body, { thread_type: 'GROUP', name: '  Рейд ', participant_ids: ['u-4', 3] })
  const created = world.fixture.state.chat.threads[0]
  await waitForPath(page, `/user/messages/${created.id}`)
  await page.goBack()
  await waitForPath(page, '/user/messages')
  await page.locator('[data-testid=thread-row]').first().waitFor()
  assert.equal(await rows(page).first().getAttribute('data-thread-id'), String(created.id))
})

test('conversations and friends that cannot be read: the list and the dialog say so, not that there are none; read again, they show', async () => {
  for (const [kind, down] of BACKEND_DOWN) {
    await suite.reset()
    await world.fixture.control('chat', { friends, threads: [{ id: 11, thread_type: 'DIRECT', participants_info: [me, { id: 2, nickname: 'Alpha' }] }] })
    const page = await world.page()
    await seedSession(page, world.fixture.state.tokens.regular)
    await world.fixture.control('down', down)
    await open(page, world.web.url, '/user/messages')
    const card = page.getByTestId('empty-card')
    await card.getByText('Не удалось загрузить беседы').waitFor()
    assert.equal(await card.locator('.social-empty-line').innerText(), 'Попробуйте обновить страницу', kind)
    assert.deepEqual([await card.count(), await rows(page).count(), await page.getByText('Нет сообщений').count()], [1, 0, 0], kind)
    await page.getByTestId('new-thread').click()
    await page.getByTestId('picker-failed').getByText('Не удалось загрузить друзей. Попробуйте обновить страницу').waitFor()
    assert.equal(await page.getByText('У вас пока нет друзей').count(), 0, kind)

    await world.fixture.control('up')
    await page.reload()
    await row(page, 11).waitFor()
    assert.equal(await card.count(), 0, kind)
    await page.getByTestId('new-thread').click()
    await pick(page, 'Alpha').waitFor()
    assert.equal(await page.getByTestId('picker-failed').count(), 0, kind)
    await page.close()
  }
})

test('a refused creation alerts the error or the own text and keeps the choices; reopened, the dialog is DIRECT and empty', async () => {
  for (const [body, text] of [[{ error: 'Слишком много бесед' }, 'Слишком много бесед'], [{}, 'Ошибка создания беседы']]) {
    await suite.reset()
    await world.fixture.control('fail', { method: 'POST', path: '/api/chat/threads/create/', status: 400, body })
    const page = await openDialog({})
    const seen = dialogs(page)
    await page.locator('.messages-type[data-kind=GROUP]').click()
    await page.locator('#group-name').fill('Рейд')
    await pick(page, 'Alpha').click()
    await pick(page, 'Beta').click()
    await create(page).click()
    await waitFor(() => seen.length === 1)
    assert.deepEqual(seen, [{ type: 'alert', message: text }])
    assert.equal(await page.locator('#group-name').inputValue(), 'Рейд')
    assert.equal(await page.locator('.messages-picker-row.selected').count(), 2)
    assert.equal(await create(page).isDisabled(), false)

    await page.getByRole('button', { name: 'Отмена' }).click()
    await page.locator('[data-testid=new-thread-dialog]').waitFor({ state: 'detached' })
    await page.getByTestId('new-thread').click()
    assert.match(await page.locator('.messages-type.active').getAttribute('data-kind'), /DIRECT/)
    assert.equal(await page.locator('#group-name').count(), 0)
    assert.equal(await page.locator('.messages-picker-row.selected').count(), 0)
    assert.equal(await page.getByPlaceholder('Поиск среди друзей...').inputValue(), '')
  }
})
