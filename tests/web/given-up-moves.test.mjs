// A move the router gives up leaves the page where it was, and working: the
// guard's account read is held, the player sets out for another page and,
// before the read answers, goes back to the page on screen (its own left-bar
// entry, or its address again). The router stays; what the page sends and
// shows next is as if no move had begun, and the stale read, when it answers
// at last, moves nobody.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { seedSession, waitForPath, recordWindowOpens, windowsOpened } from './lib/browser.mjs'

const suite = pageSuite()
const { until, sent } = suite

const USER = '/api/account/user/'
const GAME = '/api/game/public/7'
const hold = (path, more = {}) => suite.fixture.control('delay', { path, hold: true, ...more })
const release = path => suite.fixture.control('release', { path })

// The layout's own account check has answered: the left bar shows the player.
const barReady = page => page.locator('[data-testid="left-bar"]').getByText('player').waitFor()
const entry = (page, title) => page.locator('[data-testid="left-bar"] .menu-item', { hasText: title })
const viaEntry = title => page => entry(page, title).click()
// A move the test is not kept waiting for: its guard is held.
const viaRouter = path => page => page.evaluate((p) => {
  void document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$router.push(p)
}, path)

const note = { id: 1, title: 'Заявка в друзья', body: '', type_code: 'friend_request_new', type_title: '', data: {}, is_read: false, created_at: new Date().toISOString() }

// Each page: its address, how the move sets out and how it is given up, what
// the page has shown before, what the player does then while the guard's read
// is still held, and where the player is once that read has answered.
const pages = [
  {
    name: 'the gamer card\'s "Видна всем" switch saves',
    address: '/user/gamerCard', setOut: viaEntry('Друзья'), giveUp: viaEntry('Профиль игрока'),
    async ready(page) {
      await barReady(page)
      await until(async () => (await page.locator('[data-testid=card-nickname]').innerText()) === 'player', 'the card')
    },
    async act(page) {
      const toggle = page.locator('[data-testid=public-switch]')
      await toggle.click()
      await until(() => suite.fixture.state.users.regular.is_public === false, 'the switch\'s save stored')
      await until(async () => !(await toggle.locator('input').isChecked()), 'the switch off')
      assert.equal(await page.evaluate(() => location.pathname), '/user/gamerCard')
      assert.equal(await page.getByText('Не удалось сохранить. Попробуй ещё раз.').count(), 0)
    },
    where: () => '/user/gamerCard',
  },
  {
    name: 'an unread inbox item is marked read and opened',
    setup: () => suite.fixture.control('inbox', [note]),
    address: '/user/notifications', setOut: viaEntry('Друзья'), giveUp: viaEntry('Уведомления'),
    async ready(page) {
      await barReady(page)
      await page.locator('[data-testid="inbox-item"][data-read="no"]').waitFor()
    },
    async act(page) {
      await page.locator('[data-testid="inbox-item"]').click()
      await until(() => sent('POST', '/api/notifications/inbox/1/read/').length === 1, 'the read mark')
      await page.locator('[data-testid="inbox-item"][data-read="yes"]').waitFor()
    },
    where: () => '/user/friends',
  },
  {
    name: 'the new-conversation dialog creates',
    setup: () => suite.fixture.control('chat', { friends: [{ id: 901, friend_id: '3', friend_nickname: 'Beta' }], threads: [] }),
    address: '/user/messages', setOut: viaEntry('Друзья'), giveUp: viaEntry('Сообщения'),
    async ready(page) {
      await barReady(page)
      await page.locator('[data-testid=threads-skeleton]').waitFor({ state: 'detached' })
    },
    async act(page) {
      await page.getByTestId('new-thread').click()
      await page.getByTestId('pick-Beta').click()
      await page.getByTestId('create-thread').click()
      await until(() => sent('POST', '/api/chat/threads/create/').length === 1, 'the create')
    },
    where: () => `/user/messages/${suite.fixture.state.chat.threads[0].id}`,
  },
  {
    name: 'the plans page\'s "Оформить" opens the provider\'s page and the confirmation',
    setup: () => suite.fixture.control('user', { user: { user_id: 41 } }),
    address: '/subscription', setOut: viaRouter('/user/dashboard'), giveUp: viaRouter('/subscription'),
    async ready(page) {
      await recordWindowOpens(page)
      await page.reload()
      await page.getByTestId('subscription-page').waitFor()
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('user') ?? '{}').user?.user_id === 41)
    },
    async act(page) {
      await page.locator('[data-testid="plan-card"][data-plan="gold"]').getByTestId('buy').click()
      await page.waitForURL(/\/subscription\/confirmation\?paymentId=/, { waitUntil: 'domcontentloaded' })
      const opened = await windowsOpened(page)
      assert.equal(opened.length, 1, 'the provider\'s page opened')
    },
    where: () => '/subscription/confirmation',
  },
  {
    name: 'the game page\'s reads go on',
    setup: () => hold(GAME),
    address: '/games/7', setOut: viaRouter('/user/library'), giveUp: viaEntry('Лента'),
    async ready(page) {
      await barReady(page)
      await until(() => sent('GET', GAME).length === 1, 'the game read')
    },
    async act(page) {
      await release(GAME)
      await page.locator('[data-testid=game-header]').waitFor()
    },
    async where() {
      // The reads after the account check come once it has answered.
      await until(() => sent('GET', `${GAME}/achievements/stats/`).length === 1, 'the last read of the chain')
      return '/games/7'
    },
  },
]

// The page's next turns: whatever it does with an answer it has received is done by then.
const pageTurns = page => page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))

for (const { name, setup, address, setOut, giveUp, ready, act, where } of pages) {
  test(`after a move the router gave up: ${name}`, async () => {
    await setup?.()
    const page = await suite.page()
    await seedSession(page, suite.fixture.state.tokens.regular)
    await page.goto(suite.url + address)
    await ready(page)

    await hold(USER, { method: 'GET' })
    const guardRead = page.waitForRequest(r => r.method() === 'GET' && new URL(r.url()).pathname === USER)
    await setOut(page)
    const stale = await guardRead
    await giveUp(page)
    await act(page)

    // The given-up move's read answers at last: it moves nobody.
    await release(USER)
    await stale.response()
    await pageTurns(page)
    await waitForPath(page, await where())
    await pageTurns(page)
    assert.equal(await page.evaluate(() => location.pathname), await where())
  })
}
