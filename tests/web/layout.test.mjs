// The default layout and its left bar in Chromium against the built client:
// which pages have the bar, the visitor's and the member's bar, the counts and
// their poll, the menus, the user card, the night switch, sign-out, mobile.
// Screenshots of the frames land in build/test-artifacts/.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { open, seedSession, waitFor, waitForPath, routeTo } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { repoRoot } from './lib/paths.mjs'

const artifacts = join(repoRoot, 'build/test-artifacts')
const mobile = {
  viewport: { width: 390, height: 844 },
  userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
  isMobile: true,
  hasTouch: true,
}

const suite = pageSuite()
const { world, reset } = suite
const newPage = options => world.page(options)
mkdirSync(artifacts, { recursive: true })

const tokens = () => world.fixture.state.tokens
const requests = (prefix, method) => suite.requests(r => r.path.startsWith(prefix) && (!method || r.method === method))
const leftBar = page => page.locator('[data-testid="left-bar"]')
const menuItem = (page, title) => leftBar(page).locator('.menu-item', { hasText: title })

async function signedInPage(path, { account = 'regular', context } = {}) {
  const page = await newPage({ context })
  await seedSession(page, tokens()[account])
  await open(page, world.web.url, path)
  await page.locator('[data-testid="user-card"]').waitFor()
  return page
}

test('the left bar: absent on sign-in, landing and subscription pages, present on the callback and /404', async () => {
  await reset()
  const cases = [
    ['/welcome', false], ['/about', false], ['/account/auth', false], ['/subscription', false],
    ['/subscription/confirmation', false], ['/auth/callback', true], ['/404', true], ['/games', true],
  ]
  const page = await newPage()
  for (const [path, shown] of cases) {
    await open(page, world.web.url, path)
    await page.locator('[data-layout="default"]').waitFor()
    assert.equal(await leftBar(page).count(), shown ? 1 : 0, path)
    const margin = await page.locator('.main-content').evaluate(e => getComputedStyle(e).marginLeft)
    assert.equal(margin, shown ? '320px' : '0px', path)
  }
  await page.close()
})

test('a staff member on a moderator page sees the left bar until the account record arrives', async () => {
  await reset()
  // The guard's check and the layout's own both wait; the bar shows in between.
  await world.fixture.control('delay', { method: 'GET', path: '/api/account/user/', ms: 1500 })
  const page = await newPage()
  await seedSession(page, tokens().staff)
  await page.goto(`${world.web.url}/user/admin/dashboard`)
  await leftBar(page).waitFor()
  assert.equal(await page.locator('.main-content.no-sidebar').count(), 0)
  await leftBar(page).waitFor({ state: 'detached' })
  assert.equal(await page.locator('.main-content').evaluate(e => getComputedStyle(e).marginLeft), '0px')
  assert.equal(new URL(page.url()).pathname, '/user/admin/dashboard')
  await page.close()
})

test('a visitor: sign-in button, both menu groups, no sign-out, no moderator link, no count requests', async () => {
  await reset()
  const page = await newPage()
  await open(page, world.web.url, '/games')
  await leftBar(page).waitFor()
  assert.equal(await leftBar(page).getByText('Авторизоваться').getAttribute('href'), '/account/auth')
  assert.equal(await leftBar(page).getByText('Твой Уголок', { exact: true }).count(), 1)
  assert.equal(await leftBar(page).getByText('Публичная зона', { exact: true }).count(), 1)
  assert.equal(await leftBar(page).getByText('Выход').count(), 0)
  assert.equal(await leftBar(page).locator('[title="Панель Модера"]').count(), 0)
  assert.equal(await page.locator('[data-testid="user-card"]').count(), 0)
  await page.waitForTimeout(300)
  // The catalogue's own lists are the page's, not the bar's.
  assert.deepEqual(requests('/api/').map(r => r.path).filter(p => !p.startsWith('/api/groups-game-')), [], 'no request of the bar without a token')
  await page.close()
})

test('badges show the incoming requests, unread messages and notifications; the unread count is asked every 30 s', async () => {
  await reset()
  await world.fixture.control('chat', {
    incoming: [{ id: 1, from_user: 5 }, { id: 2, from_user: 6 }, { id: 3, from_user: 7 }],
    threads: [{ id: 1, unread_count: 4 }, { id: 2, unread_count: 'x' }, { id: 3 }],
  })
  await world.fixture.control('inbox', [1, 2, 3].map(id => ({
    id, title: `n${id}`, body: '', type_code: 'x', type_title: '', data: {}, is_read: id === 3, created_at: '2026-01-01T10:00:00Z',
  })))
  const page = await newPage()
  await page.clock.install()
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/user/dashboard')
  await page.locator('[data-testid="user-card"]').waitFor()
  const badge = title => menuItem(page, title).locator('.menu-badge')
  await badge('Уведомления').waitFor()
  assert.equal(await badge('Актуальное').innerText(), '3')
  assert.equal(await badge('Друзья').innerText(), '3')
  assert.equal(await badge('Сообщения').innerText(), '4')
  assert.equal(await badge('Уведомления').innerText(), '2')
  assert.equal(await badge('Библиотека игр').count(), 0)
  // The dashboard's friend-request card reads the requests once more.
  const barRequestReads = () => requests('/api/chat/friends/requests/').length - 1
  assert.equal(barRequestReads(), 1)
  assert.equal(requests('/api/chat/threads/').length, 1)

  const unreadAsks = () => requests('/api/notifications/inbox/').filter(r => r.query.includes('unread=1')).length
  // The page's clock runs in step with the real one until paused: count the
  // 30 s from the first ask, whatever the start of the page took.
  const firstAt = requests('/api/notifications/inbox/').find(r => r.query.includes('unread=1')).at
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  const first = unreadAsks()
  assert.ok(first >= 1)
  await page.clock.runFor(29_000 - (await page.evaluate(() => Date.now()) - firstAt))
  assert.equal(unreadAsks(), first, 'not before 30 s')
  await page.clock.runFor(1_000)
  await waitFor(() => unreadAsks() === first + 1)
  await page.clock.runFor(30_000)
  await waitFor(() => unreadAsks() === first + 2)
  // Only the unread count is polled.
  assert.equal(barRequestReads(), 1)
  assert.equal(requests('/api/chat/threads/').length, 1)
  await page.close()
})

test('failed count loads leave the bar usable and the badges empty; a 403 from the chat service leads to sign-in', async () => {
  await reset()
  await world.fixture.control('fail', { path: '/api/chat/threads/', status: 500, body: { error: 'нет' } })
  await world.fixture.control('fail', { path: '/api/chat/friends/requests/', status: 0 })
  const page = await signedInPage('/user/library')
  await page.waitForLoadState('networkidle')
  for (const title of ['Актуальное', 'Друзья', 'Сообщения']) {
    assert.equal(await menuItem(page, title).locator('.menu-badge').count(), 0, title)
  }
  assert.equal(await menuItem(page, 'Уведомления').locator('.menu-badge').innerText(), '1')
  assert.equal(await leftBar(page).getByText('Выход').count(), 1)
  await page.close()

  await reset()
  await world.fixture.control('fail', { path: '/api/chat/threads/', status: 403, body: { detail: 'нет' } })
  const refused = await newPage()
  await seedSession(refused, tokens().regular)
  await refused.goto(`${world.web.url}/games`)
  await waitForPath(refused, '/account/auth')
  await refused.close()
})

test('on a game page the game menu marks its entries; the switch shows the main menu until switched back', async () => {
  await reset()
  const page = await newPage()
  await open(page, world.web.url, '/games/7/community/coop')
  await leftBar(page).locator('[data-menu="game"]').waitFor()
  const active = await leftBar(page).locator('.menu-item.router-link-active').allInnerTexts()
  assert.deepEqual(active.map(t => t.trim()), ['Лента', 'Игроки', 'Кооператив'])
  assert.deepEqual(await leftBar(page).locator('.menu-group.active').evaluateAll(els => els.map(e => e.dataset.group)), ['game', 'community'])
  assert.equal(await menuItem(page, 'Достижения').getAttribute('href'), '/games/7/achivements')

  await leftBar(page).getByText('Показать главное меню').click()
  await leftBar(page).locator('[data-menu="main"]').waitFor()
  await leftBar(page).getByText('Показать меню игры').waitFor()
  await menuItem(page, 'Игры').click()
  await waitForPath(page, '/games')
  assert.equal(await leftBar(page).getByText('Показать меню игры').count(), 0, 'no switch off game pages')
  await routeTo(page, '/games/8')
  await waitForPath(page, '/games/8')
  await leftBar(page).getByText('Показать меню игры').waitFor()
  assert.equal(await leftBar(page).locator('[data-menu="main"]').count(), 1, 'the choice outlives navigation')
  await leftBar(page).getByText('Показать меню игры').click()
  await leftBar(page).locator('[data-menu="game"]').waitFor()
  assert.equal(await menuItem(page, 'Лента').getAttribute('href'), '/games/8')
  await page.close()
})

test('group headers: an inactive group opens and folds, the active one stays open', async () => {
  await reset()
  const page = await newPage()
  await open(page, world.web.url, '/players')
  const group = key => leftBar(page).locator(`[data-group="${key}"]`)
  await group('games').locator('.menu-items').waitFor()
  assert.equal(await group('account').locator('.menu-items').count(), 0)
  await group('account').locator('.menu-group-header').click()
  await group('account').locator('.menu-items').waitFor()
  await group('account').locator('.menu-group-header').click()
  await group('account').locator('.menu-items').waitFor({ state: 'detached' })
  await group('games').locator('.menu-group-header').click()
  assert.equal(await group('games').locator('.menu-items').count(), 1, 'the active group cannot fold')
  await page.close()
})

test('the user card: levels, counters, tier by subscription id, avatar or initial, the moderator link for staff', async () => {
  const cases = [
    // [account, subscription_info, tier, shown name]
    ['staff', { id: 5, subscription_type: 'Серебро навсегда' }, 'gold', 'Серебро навсегда'],
    ['regular', { id: 4, subscription_type: '' }, 'silver', null],
    ['regular', { id: 7, subscription_type: 'Странная' }, 'regular', 'Странная'],
    ['regular', null, 'regular', null],
  ]
  for (const [account, info, tier, name] of cases) {
    await reset()
    await world.fixture.control('user', {
      account,
      user: {
        subscription_info: info,
        user_configs: { norvalis_level: 9, xbox_level: 12345, ps_level: 0, steam_level: 31, games_played: 140, games_finished: 12 },
      },
    })
    const page = await signedInPage('/games', { account })
    const card = page.locator('[data-testid="user-card"]')
    assert.equal(await card.getAttribute('class'), `user-card ${tier}`, JSON.stringify(info))
    assert.equal(await card.locator('.level-badge').innerText(), '9')
    assert.equal((await card.locator('[data-platform="xbox"]').innerText()).trim(), '12.3K')
    assert.equal((await card.locator('[data-platform="steam"]').innerText()).trim(), '31')
    assert.equal(await card.locator('[data-platform="ps"]').count(), 0, 'a zero level hides its line')
    assert.deepEqual((await card.locator('.game-counter').allInnerTexts()).map(t => t.trim()), ['140', '12', '0', '0'])
    assert.equal(await card.locator('.avatar-letter').innerText(), account === 'staff' ? 'M' : 'P')
    assert.equal(await card.locator('.nickname').innerText(), account === 'staff' ? '@moderator' : '@player')
    const subscription = page.locator('.subscription-name')
    if (name) {
      assert.equal(await subscription.innerText(), name)
      assert.equal(await subscription.getAttribute('class'), `subscription-name ${tier}`)
    } else {
      assert.equal(await subscription.count(), 0)
    }
    const staffLink = leftBar(page).locator('[title="Панель Модера"]')
    assert.equal(await staffLink.count(), account === 'staff' ? 1 : 0)
    if (account === 'staff') assert.equal(await staffLink.getAttribute('href'), '/user/admin/dashboard')
    await page.close()
  }
})

test('the user card without user_configs, with an avatar path made absolute', async () => {
  await reset()
  await world.fixture.control('user', { user: { user_configs: undefined, avatar: '', avatar_url: 'media/a.png' } })
  delete world.fixture.state.users.regular.user_configs
  const page = await signedInPage('/games')
  const card = page.locator('[data-testid="user-card"]')
  assert.equal(await card.locator('img.avatar').getAttribute('src'), `${world.fixture.url}/media/a.png`)
  assert.equal(await card.locator('.level-badge, .game-counters, .user-card-levels').count(), 0)
  await page.close()
})

test('a nickname too long for the card is cut with "…" and named whole on hover; the levels stay in the card, the bar does not scroll sideways', async () => {
  await reset()
  const nickname = 'ОченьДлинныйНикнеймИгрокаБезЕдиногоПробелаВоВсёмИмени202'
  assert.equal(nickname.length, 56)
  await world.fixture.control('user', { user: { nickname, user_configs: { norvalis_level: 9, steam_level: 31, xbox_level: 12345, games_played: 140, games_finished: 12 } } })
  const page = await signedInPage('/games', { context: { viewport: { width: 1280, height: 800 } } })
  const card = page.locator('[data-testid="user-card"]')
  const name = card.locator('.nickname')
  assert.equal(await name.getAttribute('title'), `@${nickname}`)
  // The ellipsis is drawn only where the box is narrower than its one line.
  assert.deepEqual(await name.evaluate((el) => {
    const s = getComputedStyle(el)
    return { narrower: el.scrollWidth > el.clientWidth, textOverflow: s.textOverflow, overflowX: s.overflowX, whiteSpace: s.whiteSpace }
  }), { narrower: true, textOverflow: 'ellipsis', overflowX: 'hidden', whiteSpace: 'nowrap' })
  const box = await card.boundingBox()
  const nameBox = await name.boundingBox()
  for (const level of await card.locator('.platform-level').all()) {
    const b = await level.boundingBox()
    assert.ok(b.x >= nameBox.x + nameBox.width && b.x + b.width <= box.x + box.width, `${await level.innerText()} beside the name, inside the card`)
  }
  assert.equal(await card.locator('.platform-level').count(), 2)
  const bar = await page.locator('.left-bar-scroll').evaluate(el => [el.scrollWidth, el.clientWidth])
  assert.equal(bar[0], bar[1], 'no sideways scroll of the bar')
  await page.close()
})

test('night mode from the account turns the theme dark without a write; switching it off writes once', async () => {
  await reset()
  await world.fixture.control('user', { user: { nightmode: true } })
  const page = await signedInPage('/user/library')
  await page.waitForFunction(() => document.body.classList.contains('black-theme'))
  await page.waitForLoadState('networkidle')
  assert.equal(requests('/api/account/user/', 'PATCH').length, 0)
  await page.screenshot({ path: join(artifacts, 'layout-desktop-dark.png') })

  await page.locator('[data-testid="night-switch"]').click()
  await page.waitForFunction(() => !document.body.classList.contains('black-theme'))
  await waitFor(() => requests('/api/account/user/', 'PATCH').length === 1)
  await page.waitForTimeout(300)
  const patches = requests('/api/account/user/', 'PATCH')
  assert.equal(patches.length, 1)
  assert.deepEqual(patches[0].body, { nightmode: false })
  await page.screenshot({ path: join(artifacts, 'layout-desktop-light.png') })

  // Without the left bar the light theme is back.
  await page.locator('[data-testid="night-switch"]').click()
  await page.waitForFunction(() => document.body.classList.contains('black-theme'))
  await routeTo(page, '/welcome')
  await waitForPath(page, '/welcome')
  await page.waitForFunction(() => !document.body.classList.contains('black-theme'))
  await page.close()
})

test('a refused night-mode write puts the switch back and writes nothing more', async () => {
  await reset()
  await world.fixture.control('fail', { method: 'PATCH', path: '/api/account/user/', status: 500, times: 1 })
  const page = await signedInPage('/games')
  await page.locator('[data-testid="night-switch"]').click()
  await waitFor(() => requests('/api/account/user/', 'PATCH').length === 1)
  await page.waitForFunction(() => !document.body.classList.contains('black-theme'))
  await page.waitForTimeout(300)
  assert.equal(requests('/api/account/user/', 'PATCH').length, 1)
  await waitFor(() => world.consoleLines.some(l => l.type === 'error' && l.text.startsWith('Error:')))
  await page.close()
})

test('sign-out clears every store, closes the socket as "logout", lands on sign-in, and Back does not return', async () => {
  await reset()
  await world.fixture.control('chat', { incoming: [{ id: 1, from_user: 5 }], threads: [{ id: 1, unread_count: 1 }] })
  const page = await newPage()
  await page.clock.install()
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/user/library')
  await menuItem(page, 'Друзья').locator('.menu-badge').waitFor()
  await menuItem(page, 'Друзья').click()
  await waitForPath(page, '/user/friends')
  await waitFor(async () => (await wsLog()).open === 1)

  await leftBar(page).getByText('Выход').click()
  await waitForPath(page, '/account/auth')
  await page.getByText('Войти через Норвалис').waitFor()
  const stored = await page.evaluate(() => Object.fromEntries(['auth', 'user', 'friends-store'].map(k => [k, JSON.parse(localStorage.getItem(k))])))
  assert.deepEqual(stored.auth, { isAuthenticated: false, accessToken: null })
  assert.deepEqual(stored.user, { user: {} })
  assert.deepEqual(stored['friends-store'], { friends: [], incomingRequests: [], outgoingRequests: [], lastFetch: null })
  await waitFor(async () => (await wsLog()).open === 0)
  const closed = (await wsLog()).log.at(-1)
  assert.deepEqual([closed.code, closed.reason], [1000, 'logout'])

  // No poll runs after sign-out.
  const asked = requests('/api/notifications/inbox/').length
  await page.clock.runFor(65_000)
  await page.waitForTimeout(200)
  assert.equal(requests('/api/notifications/inbox/').length, asked)

  // Back leads to the page before the one left, whose guard sends a visitor to sign-in.
  await page.goBack()
  await waitForPath(page, '/account/auth')
  assert.equal(new URL(page.url()).searchParams.get('returnUrl'), '/user/library')

  // A public page now shows a visitor's bar, not the old account.
  await routeTo(page, '/games')
  await leftBar(page).getByText('Авторизоваться').waitFor()
  assert.equal(await leftBar(page).getByText('Выход').count(), 0)
  await page.close()
})

async function wsLog() {
  return (await fetch(`${world.fixture.url}/__control/ws-log`)).json()
}

test('leaving for the entry redirect and back runs a second session check and counter start; the tag loads once', async () => {
  await reset()
  const page = await signedInPage('/user/library')
  await page.waitForFunction(() => window.ym?.a?.length === 1)
  const checks = () => requests('/api/account/user/', 'GET').length
  const before = checks()
  await routeTo(page, '/')
  await waitForPath(page, '/user/dashboard')
  await page.waitForFunction(() => window.ym?.a?.length === 2)
  await waitFor(() => checks() >= before + 2) // the guard's and the new layout's
  assert.equal(await page.evaluate(() => window.__analyticsTagRuns), 1)
  assert.equal(requests('/__analytics/tag.js').length, 1)
  assert.deepEqual(await page.evaluate(() => [...window.ym.a[0]]), [10000001, 'init', { clickmap: true, trackLinks: true, accurateTrackBounce: true, webvisor: true }])
  assert.equal(await page.locator('link[href="/fontawesome/css/all.min.css"]').count(), 1)
  await page.close()
})

test('a mobile device: the bar on every page, a bottom bar that opens and closes the sheet, filters on the library', async () => {
  await reset()
  const page = await newPage({ context: mobile })
  await open(page, world.web.url, '/welcome')
  assert.equal(await leftBar(page).count(), 1, 'sidebar-free pages keep the bar on mobile')
  assert.equal(await page.locator('.main-content').evaluate(e => getComputedStyle(e).marginLeft), '0px')
  await page.close()

  await world.fixture.control('user', { user: { nightmode: false, user_configs: { norvalis_level: 3, xbox_level: 2500, steam_level: 12 } } })
  const member = await signedInPage('/user/library', { context: mobile })
  const bar = member.locator('[data-testid="bottom-bar"]')
  assert.equal(await bar.isVisible(), true)
  assert.equal(await leftBar(member).isVisible(), true)
  const sheetTop = () => leftBar(member).evaluate(e => e.getBoundingClientRect().top)
  assert.ok(await sheetTop() >= 844, 'the sheet starts below the screen')
  await member.screenshot({ path: join(artifacts, 'layout-mobile-closed-light.png') })

  const filters = member.locator('[data-testid="filters-button"]')
  await filters.click()
  assert.match(await filters.getAttribute('class'), /\bactive\b/)
  assert.match(await bar.getAttribute('class'), /\bflat\b/)
  await filters.click()

  await member.locator('[data-testid="menu-button"]').click()
  await member.locator('[data-testid="mobile-backdrop"]').waitFor()
  await member.waitForFunction(() => document.querySelector('[data-testid="left-bar"]').getBoundingClientRect().top < 100)
  await member.waitForTimeout(400)
  await member.screenshot({ path: join(artifacts, 'layout-mobile-open-light.png') })
  await member.locator('[data-testid="mobile-backdrop"]').click({ position: { x: 200, y: 10 } })
  await member.locator('[data-testid="mobile-backdrop"]').waitFor({ state: 'detached' })

  // A route change closes the sheet; the filters button is on the library only.
  await member.locator('[data-testid="menu-button"]').click()
  await menuItem(member, 'Друзья').click()
  await waitForPath(member, '/user/friends')
  await member.locator('[data-testid="mobile-backdrop"]').waitFor({ state: 'detached' })
  assert.equal(await member.locator('[data-testid="filters-button"]').count(), 0)

  await member.locator('[data-testid="menu-button"]').click()
  await member.waitForTimeout(400)
  await member.locator('[data-testid="night-switch"]').click()
  await member.waitForFunction(() => document.body.classList.contains('black-theme'))
  await member.waitForTimeout(300)
  await member.screenshot({ path: join(artifacts, 'layout-mobile-open-dark.png') })
  await member.locator('[data-testid="menu-button"]').click()
  await member.waitForTimeout(400)
  await member.screenshot({ path: join(artifacts, 'layout-mobile-closed-dark.png') })
  await member.close()
})
