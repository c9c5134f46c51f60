// The dashboard in Chromium against the fixture backend: the account cards
// and the advertising block around the account read, the four strips, and
// the friend-request card with the left bar's badge.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitFor as waitUntil, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const BLOCK = 'R-A-TEST-1'
const suite = pageSuite({ settings: url => ({ adsBlockId: BLOCK, adsLoaderUrl: `${url}/__ads/context.js` }) })
const { world, sent } = suite

const phone = {
  viewport: { width: 390, height: 844 },
  userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
  isMobile: true,
  hasTouch: true,
}
const ads = page => page.locator(`#yandex_rtb_${BLOCK}`)
const strip = (page, key) => page.locator(`[data-testid="dashboard-strip"][data-strip="${key}"]`)
const game = (id, extra = {}) => ({ id: 7000 + id, game_id: id, title: `Игра ${id}`, image: '', latest_played: '1970-01-01', total_hours: 1, ...extra })
const games = n => Array.from({ length: n }, (_, i) => game(i + 1))

async function dashboard({ context, goto = true } = {}) {
  const page = await world.page({ context })
  await seedSession(page, world.fixture.state.tokens.regular)
  if (goto) {
    await open(page, world.web.url, '/user/dashboard')
    await page.locator('[data-testid="dashboard"]').waitFor()
  }
  return page
}

function dialogs(page) {
  const seen = []
  page.on('dialog', async (d) => { seen.push(d.message()); await d.accept() })
  return seen
}

test('the account read: nothing before it ends, then the connect card and the ad; a subscription hides the ad; a failed read', async () => {
  // The guard's check answers after a second; the page's own read (and the layout's) are held.
  await world.fixture.control('delay', { method: 'GET', path: '/api/account/user/', ms: 1000, times: 1 })
  await world.fixture.control('delay', { method: 'GET', path: '/api/account/user/', hold: true, times: 2 })
  const page = await dashboard({ goto: false })
  await page.goto(`${world.web.url}/user/dashboard`)
  await page.locator('[data-testid="dashboard"]').waitFor()
  // The guard's check has passed; the page's own read is still on its way.
  assert.deepEqual(await page.evaluate(id => [
    document.querySelectorAll('[data-testid="connect-card"]').length, document.querySelectorAll(`#${id}`).length,
  ], `yandex_rtb_${BLOCK}`), [0, 0])
  assert.equal(await page.title(), 'Актуальное для тебя | Норвалис')
  assert.equal(await page.locator('h1').first().innerText(), 'Актуальное')
  await page.getByText('Актуальные для тебя новости и быстрый доступ к важным действиям или играм').waitFor()
  assert.equal(await page.locator('[data-testid="connect-card"]').count(), 0)
  await world.fixture.control('release', { path: '/api/account/user/' })
  const connect = page.locator('[data-testid="connect-card"]')
  await connect.waitFor()
  assert.equal(await connect.locator('h2').innerText(), 'Подключи свои игровые платформы')
  assert.equal(await page.getByRole('link', { name: 'Подключить сейчас!' }).getAttribute('href'), '/user/profile')
  await ads(page).waitFor({ state: 'visible' })
  // The stand-in loader worked through the queue and rendered into the element.
  await ads(page).locator('[data-testid="ads-rendered"]').waitFor()
  assert.equal(await ads(page).innerText(), `ad ${BLOCK}`)
  assert.equal(await page.evaluate(() => window.__adsLoaderRuns), 1)

  await world.fixture.control('user', { user: { subscription_info: { id: 3 }, steam_id: '7656' } })
  await open(page, world.web.url, '/user/dashboard')
  await page.locator('[data-testid="dashboard"]').waitFor()
  await ads(page).waitFor({ state: 'attached' })
  assert.equal(await ads(page).isVisible(), false)
  assert.equal(await page.locator('[data-testid="connect-card"]').count(), 0)

  // Every read after the guard's fails: the page says so, and does not ask
  // to connect platforms it knows nothing of.
  const lines = world.consoleLines.length
  let seen = 0
  await page.route('**/api/account/user/', route => (++seen > 1 ? route.abort() : route.continue()))
  await open(page, world.web.url, '/user/dashboard')
  const failed = page.locator('[data-testid="account-failed-card"]')
  await failed.waitFor()
  assert.deepEqual([await failed.locator('h2').innerText(), await failed.locator('p').innerText()],
    ['Не удалось загрузить данные аккаунта', 'Попробуй обновить страницу'])
  await ads(page).waitFor({ state: 'visible' })
  assert.equal(await page.locator('[data-testid="connect-card"]').count(), 0)
  assert.ok(world.consoleLines.slice(lines).some(l => l.type === 'error' && l.text.startsWith('Error fetching data:')))
  await page.unroute('**/api/account/user/')
  await open(page, world.web.url, '/user/dashboard')
  await ads(page).waitFor({ state: 'attached' })
  assert.equal(await ads(page).isVisible(), false)
  assert.equal(await failed.count(), 0)
})

test('the sync-error and Steam-key cards follow the account record', async () => {
  await world.fixture.control('user', { user: { ps_error: 'bad', steam_error: 'bad', steam_id: '7656', user_configs: { steam_key_error: 'no key' } } })
  const page = await dashboard()
  const sync = page.locator('[data-testid="sync-error-card"]')
  await sync.waitFor()
  assert.equal(await sync.locator('[data-testid="sync-error-sentence"]').innerText(), 'Во время синхронизации PlayStation Steam произошла ошибка')
  const help = sync.getByRole('link', { name: 'Как это исправить?' })
  assert.deepEqual([await help.getAttribute('href'), await help.getAttribute('target'), await help.getAttribute('rel')],
    ['https://norvalis.ru/hub/knowledge/game-platforms', '_blank', 'noopener noreferrer'])
  assert.equal(await sync.getByRole('link', { name: '"Всё обо мне"' }).getAttribute('href'), '/user/profile')
  const key = page.locator('[data-testid="steam-key-card"]')
  await key.waitFor()
  assert.equal(await key.locator('h2').innerText(), 'Нет ключа Steam')
  assert.equal(await key.getByRole('link', { name: 'Как это исправить?' }).getAttribute('href'),
    'https://norvalis.ru/hub/knowledge/game-platforms#adding-steam-key')
  assert.equal(await page.locator('[data-testid="connect-card"]').count(), 0)

  // A key error without a linked Steam: no such card.
  await world.fixture.control('user', { user: { steam_id: '', xbox_id: 'gamer', ps_error: '', steam_error: '' } })
  await open(page, world.web.url, '/user/dashboard')
  await ads(page).waitFor({ state: 'attached' })
  assert.equal(await page.locator('[data-testid="steam-key-card"]').count(), 0)
  assert.equal(await page.locator('[data-testid="sync-error-card"]').count(), 0)
})

test('the strips: first batch, "Показать ещё", exactly one batch, empty, odd and failed lists; pins from the record', async () => {
  await world.fixture.control('strips', {
    'recent-games/': games(9),
    'pinned-games/': [game(1, { game_configs: { game_favorite: true } }), ...games(8).slice(1)],
    'add-rating/': [],
    'will-play-later/': { results: games(3) },
  })
  // The preferences store says the opposite of the records: the records win.
  const page = await dashboard({ goto: false })
  await page.addInitScript(() => localStorage.setItem('gamePreferences', JSON.stringify({ favorites: [2], hidden: [] })))
  await open(page, world.web.url, '/user/dashboard')
  const recent = strip(page, 'RecentGames')
  await recent.locator('h2').waitFor()
  assert.equal(await recent.locator('h2').innerText(), 'Последние запущенные игры')
  assert.equal(await recent.locator('[data-testid="user-game-card"]').count(), 8)
  await recent.getByRole('button', { name: 'Показать ещё' }).click()
  assert.equal(await recent.locator('[data-testid="user-game-card"]').count(), 9)
  assert.equal(await recent.getByRole('button', { name: 'Показать ещё' }).count(), 0)
  assert.equal(await recent.locator('.dashboard-game-card').first().evaluate(e => e.style.getPropertyValue('--game-card-width')), '11.5%')

  const pinned = strip(page, 'PinnedGames')
  assert.equal(await pinned.locator('[data-testid="user-game-card"]').count(), 8)
  assert.equal(await pinned.getByRole('button', { name: 'Показать ещё' }).count(), 0)
  assert.equal(await pinned.locator('[data-game-id="1"] [data-ribbon="pinned"]').getAttribute('title'), 'Закреплено')
  assert.equal(await pinned.locator('[data-game-id="2"] [data-ribbon="pinned"]').count(), 0)
  // Empty and not a list: no trace at all.
  assert.equal(await page.locator('[data-testid="dashboard-strip"]').count(), 2)
  assert.equal(await page.getByText('Оцени пройденные игры').count(), 0)
  assert.equal(await page.getByText('Вернёшься когда-нибудь?').count(), 0)
  for (const path of ['recent-games/', 'pinned-games/', 'add-rating/', 'will-play-later/']) {
    const [request] = sent('POST', `/api/account/${path}`)
    assert.deepEqual([request.body, request.query], [undefined, ''], path)
  }

  // A failed strip leaves no trace either.
  await world.fixture.control('fail', { method: 'POST', path: '/api/account/recent-games/', status: 500 })
  await open(page, world.web.url, '/user/dashboard')
  await strip(page, 'PinnedGames').locator('h2').waitFor()
  assert.equal(await strip(page, 'RecentGames').count(), 0)
})

test('on a phone: 8 placeholders while loading, then 6 cards', async () => {
  await world.fixture.control('strips', { 'recent-games/': games(9) })
  await world.fixture.control('delay', { method: 'POST', path: '/api/account/recent-games/', hold: true })
  const page = await dashboard({ context: phone, goto: false })
  await page.goto(`${world.web.url}/user/dashboard`)
  const recent = strip(page, 'RecentGames')
  await recent.locator('[data-testid="strip-placeholder"]').first().waitFor()
  assert.equal(await recent.locator('[data-testid="strip-placeholder"]').count(), 8)
  assert.equal(await recent.locator('h2').count(), 0)
  await world.fixture.control('release', { path: '/api/account/recent-games/' })
  await recent.locator('h2').waitFor()
  assert.equal(await recent.locator('[data-testid="user-game-card"]').count(), 6)
  assert.equal(await recent.getByRole('button', { name: 'Показать ещё' }).count(), 1)
})

test('friend requests: the card, accepting with the badge, refusals, a nameless sender, the way to all requests', async () => {
  const request = (id, nickname, extra = {}) => ({ id, from_user: 100 + id, from_user_nickname: nickname, message: '', created_at: new Date().toISOString(), ...extra })
  await world.fixture.control('chat', {
    incoming: [request(1, 'Alpha', { message: 'Привет!' }), request(2, null), request(3, 'Gamma'), request(4, 'Delta')],
  })
  const page = await dashboard()
  const seen = dialogs(page)
  const card = page.locator('[data-testid="friend-requests"]')
  await card.waitFor()
  assert.equal(await card.locator('h2').innerText(), 'Заявки в друзья')
  assert.equal(await card.locator('[data-testid="friend-requests-count"]').innerText(), '4')
  assert.deepEqual(await card.locator('[data-testid="friend-request-name"]').allInnerTexts(), ['Alpha', 'Игрок', 'Gamma'])
  assert.equal(await card.locator('[data-testid="friend-request"]').nth(1).locator('.social-avatar-letter').innerText(), 'И')
  assert.equal(await card.locator('[data-testid="friend-requests-more"]').innerText(), 'Ещё 1 заявок')
  const badge = page.locator('[data-testid="left-bar"] .menu-item', { hasText: 'Актуальное' }).locator('.menu-badge')
  await badge.waitFor()
  assert.equal(await badge.innerText(), '4')

  await card.locator('[data-testid="friend-request"]').first().getByRole('button', { name: 'Принять заявку' }).click()
  await card.locator('[data-testid="friend-requests-count"]', { hasText: '3' }).waitFor()
  assert.equal(sent('PATCH', '/api/chat/friends/accept/1/').length, 1)
  assert.deepEqual(await card.locator('[data-testid="friend-request-name"]').allInnerTexts(), ['Игрок', 'Gamma', 'Delta'])
  assert.equal(await card.locator('[data-testid="friend-requests-more"]').count(), 0)
  await badge.filter({ hasText: '3' }).waitFor()

  // Refused: the reply's error, else the widget's own text; the request stays.
  await world.fixture.control('fail', { method: 'PATCH', path: '/api/chat/friends/accept/3/', status: 400, body: { error: 'Заявка устарела' }, times: 1 })
  await world.fixture.control('fail', { method: 'PATCH', path: '/api/chat/friends/accept/3/', status: 500, body: { detail: 'x' }, times: 1 })
  const gamma = card.locator('[data-testid="friend-request"]', { hasText: 'Gamma' })
  await gamma.getByRole('button', { name: 'Принять заявку' }).click()
  await waitUntil(() => seen.length === 1)
  await gamma.getByRole('button', { name: 'Принять заявку' }).click()
  await waitUntil(() => seen.length === 2)
  assert.deepEqual(seen, ['Заявка устарела', 'Ошибка принятия заявки'])
  assert.equal(await card.locator('[data-testid="friend-requests-count"]').innerText(), '3')

  await card.getByRole('button', { name: 'Все заявки' }).click()
  await waitForPath(page, '/user/friends')
  assert.equal(new URL(page.url()).search, '?tab=requests')

  // No request at all: no card.
  await world.fixture.control('chat', { incoming: [] })
  await open(page, world.web.url, '/user/dashboard')
  await page.locator('[data-testid="dashboard"]').waitFor()
  await waitUntil(() => sent('GET', '/api/chat/friends/requests/').length >= 4)
  await page.waitForLoadState('networkidle')
  assert.equal(await card.count(), 0)
})

test('friend requests: dated by when they were sent, not by a later change; pictures keep their size down to 481 px and shrink at 480', async () => {
  const DAY = 86_400_000
  await world.fixture.control('chat', {
    incoming: [
      { id: 1, from_user: 101, from_user_nickname: 'Alpha', created_at: new Date(Date.now() - 3 * DAY).toISOString(), updated_at: new Date().toISOString() },
      { id: 2, from_user: 102, from_user_nickname: 'Beta', updated_at: new Date().toISOString() },
    ],
  })
  const sizes = async (page) => {
    const row = page.locator('[data-testid="friend-request"]').first()
    return row.evaluate((el) => {
      const picture = el.querySelector('.social-avatar').getBoundingClientRect()
      const level = el.querySelector('.social-avatar-level').getBoundingClientRect()
      const rem = parseFloat(getComputedStyle(document.documentElement).fontSize)
      return [+(picture.width / rem).toFixed(2), level.width]
    })
  }
  for (const [width, expected] of [[1280, [2.4, 26]], [600, [2.1, 22]], [500, [2.1, 22]], [480, [1.9, 20]]]) {
    const page = await dashboard({ context: { viewport: { width, height: 900 } } })
    const card = page.locator('[data-testid="friend-requests"]')
    await card.waitFor()
    assert.deepEqual(await card.locator('[data-testid="friend-request"]').evaluateAll(rows => rows.map(r => r.querySelector('[data-testid="friend-request-date"]')?.textContent ?? null)),
      ['3 дн. назад', null], `dates at ${width} px`)
    assert.deepEqual(await sizes(page), expected, `picture and level badge at ${width} px`)
  }
})
