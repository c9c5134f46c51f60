// One session per browser: the tabs share the stored session, every tab
// follows a sign-out or sign-in made in another, and a reply of a session
// that ended is never delivered, whichever page asked for it.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { seedSession, waitForPath, routeTo } from './lib/browser.mjs'

const suite = pageSuite()
const { until } = suite
const tokens = () => suite.fixture.state.tokens

const hold = (path, more = {}) => suite.fixture.control('delay', { path, hold: true, ...more })
const release = path => suite.fixture.control('release', { path })
const leftBar = page => page.locator('[data-testid="left-bar"]')
const cardIds = page => page.locator('[data-testid="user-game-card"]').evaluateAll(list => list.map(c => c.dataset.gameId))
const storage = page => page.evaluate(() => JSON.stringify({ ...localStorage }))
const storedAuth = page => page.evaluate(() => JSON.parse(localStorage.getItem('auth') ?? 'null'))
// The page's next turns: whatever it does with an answer it has received has been done by then.
const pageTurns = page => page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))

function game(n, title) {
  return {
    id: 9000 + n, game_id: n, title, image: '', platform_info: [{ title: 'Steam' }], current_status: 'Играю',
    latest_played: new Date(Date.UTC(2026, 0, 1) + n * 3_600_000).toISOString(), total_hours: n, latest_platform: 'Steam',
    is_recent: false, perfect_status: false,
    game_configs: { game_favorite: false, game_hidden: false, game_finish: 'finish_not_set', game_platinum: 'platinum_not_set', want_to_play: false, rating: 'rating_not_set' },
  }
}

// Sent with this token from request `from` on.
const sentWith = (token, from) => suite.fixture.state.requests.slice(from).filter(r => r.headers.authorization === `Bearer ${token}`)

test('two tabs: a sign-out in one ends the session in both, and the next account sees only its own library', async () => {
  const LIBRARY = '/api/account/user-games/'
  // A library shows its cards to an account with a platform linked.
  await suite.fixture.control('user', { account: 'regular', user: { steam_id: '76561198000000001' } })
  await suite.fixture.control('user', { account: 'staff', user: { steam_id: '76561198000000002' } })
  await suite.fixture.control('user-games', { account: 'regular', games: [game(1, 'Тайная игра A'), game(2, 'Вторая игра A')] })
  await suite.fixture.control('user-games', { account: 'staff', games: [game(50, 'Игра B')] })

  // Tab 1 of A opens the library; its read is held.
  await hold(LIBRARY)
  const first = await suite.page()
  await seedSession(first, tokens().regular)
  await first.goto(suite.url + '/user/library')
  await until(() => suite.sent('GET', LIBRARY).length === 1, 'tab 1\'s library read')
  const firstRead = Promise.race([
    first.waitForEvent('requestfinished', { predicate: r => new URL(r.url()).pathname === LIBRARY }),
    first.waitForEvent('requestfailed', { predicate: r => new URL(r.url()).pathname === LIBRARY }),
  ])

  // Tab 2 of the same browser: A presses "Выход" there.
  const second = await first.context().newPage()
  await second.goto(suite.url + '/user/dashboard')
  await leftBar(second).getByText('Выход').click()
  await waitForPath(second, '/account/auth')
  const signedOut = suite.fixture.state.requests.length
  await waitForPath(first, '/account/auth')
  await first.getByText('Войти через Норвалис').waitFor()

  // Tab 1's reply lands after the sign-out.
  await release(LIBRARY)
  await firstRead
  await pageTurns(first)
  assert.ok(!(await storage(first)).includes('игра A'), 'A\'s games stay out of storage')

  // B signs in through the sign-on in tab 2 and opens the library.
  await second.getByText('Войти через Норвалис').click()
  await second.waitForURL(`${suite.fixture.url}/__sso/authorize**`)
  await second.click('#sign-in-staff')
  await waitForPath(second, '/user/dashboard')
  await routeTo(second, '/user/library')
  await until(async () => (await cardIds(second)).length > 0, 'B\'s library')
  assert.deepEqual(await cardIds(second), ['50'])

  // Tab 1 follows: it shows B's library too, where it was left.
  await waitForPath(first, '/user/library')
  await until(async () => (await cardIds(first)).length > 0, 'tab 1 shows B\'s library')
  assert.deepEqual(await cardIds(first), ['50'])
  await leftBar(first).getByText('moderator').waitFor()
  assert.equal(await leftBar(first).getByText('player', { exact: true }).count(), 0)

  const text = await storage(second)
  for (const trace of ['игра A', tokens().regular, 'player', 'Игрок']) assert.ok(!text.includes(trace), `${trace} stays in ${text}`)
  assert.equal((await storedAuth(second)).accessToken, tokens().staff)
  assert.deepEqual(sentWith(tokens().regular, signedOut), [], 'nothing is sent with A\'s token once A signed out')
})

test('a tab on a page of A follows a sign-in of B elsewhere without sending anything more with A\'s token', async () => {
  const first = await suite.page()
  await seedSession(first, tokens().regular)
  await first.goto(suite.url + '/user/dashboard')
  await leftBar(first).getByText('player').waitFor()
  const second = await first.context().newPage()
  await second.goto(suite.url + '/user/dashboard')
  await leftBar(second).getByText('player').waitFor()

  // Tab 2 stores B's token, as a sign-in there would leave it, and goes away
  // at once: what is sent with A's token from then on is tab 1's.
  await second.waitForLoadState('networkidle')
  const changed = suite.fixture.state.requests.length
  await second.evaluate((t) => {
    localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: t }))
    location.replace('about:blank')
  }, tokens().staff)
  await leftBar(first).getByText('moderator').waitFor()
  assert.deepEqual(sentWith(tokens().regular, changed), [])
  assert.equal((await storedAuth(first)).accessToken, tokens().staff)
})

test('"Выход" while the guard reads the account for the library: the visitor ends on the sign-in page, signed out', async () => {
  const USER = '/api/account/user/'
  const page = await suite.page()
  await seedSession(page, tokens().regular)
  await page.goto(suite.url + '/user/dashboard')
  await page.locator('[data-testid="dashboard"]').waitFor()
  await leftBar(page).getByText('player').waitFor()

  await hold(USER, { method: 'GET' })
  const reads = suite.sent('GET', USER).length
  await leftBar(page).getByText('Библиотека игр').click()
  await until(() => suite.sent('GET', USER).length === reads + 1, 'the guard\'s account read')
  await leftBar(page).getByText('Выход').click()
  await waitForPath(page, '/account/auth')
  const signedOut = suite.fixture.state.requests.length
  await release(USER)
  await page.getByText('Войти через Норвалис').waitFor()
  await page.waitForLoadState('networkidle')
  await pageTurns(page)

  assert.equal(await page.evaluate(() => location.pathname), '/account/auth')
  assert.deepEqual(await storedAuth(page), { isAuthenticated: false, accessToken: null })
  assert.equal(await page.locator('[data-testid="user-card"]').count(), 0)
  assert.deepEqual(sentWith(tokens().regular, signedOut), [], 'no poll or read goes on with the ended session')
})

// A tab kept in the back/forward cache, hidden or frozen may miss the storage
// event of another tab's change. Here the change is written by the tab itself
// (a tab gets no storage event of its own writes), then the tab is shown again.
test('a tab that missed another tab\'s change follows it once it is shown, visible or resumed again', async () => {
  const wakeUps = [
    ['pageshow from the cache', () => window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true })), null],
    ['visible again', () => document.dispatchEvent(new Event('visibilitychange')), null],
    ['resumed', () => document.dispatchEvent(new Event('resume')), 'staff'],
  ]
  for (const [name, wake, account] of wakeUps) {
    await suite.reset()
    const page = await suite.page()
    await seedSession(page, tokens().regular)
    await page.goto(suite.url + '/user/dashboard')
    await leftBar(page).getByText('player').waitFor()
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible', name)

    // Nothing changed meanwhile: the wake-up changes nothing.
    await page.evaluate(wake)
    await pageTurns(page)
    assert.equal(await page.evaluate(() => location.pathname), '/user/dashboard', `${name}, unchanged`)
    assert.equal(await leftBar(page).getByText('player').count(), 1, `${name}, unchanged`)
    assert.equal((await storedAuth(page)).accessToken, tokens().regular, `${name}, unchanged`)

    const token = account ? tokens()[account] : null
    await page.evaluate(t => localStorage.setItem('auth', JSON.stringify({ isAuthenticated: t !== null, accessToken: t })), token)
    await pageTurns(page)
    assert.equal(await leftBar(page).getByText('player').count(), 1, `${name}: no storage event came`)
    await page.evaluate(wake)
    if (account) {
      await leftBar(page).getByText('moderator').waitFor()
      assert.equal(await page.evaluate(() => location.pathname), '/user/dashboard', name)
    } else {
      await page.getByText('Войти через Норвалис').waitFor()
      assert.equal(await page.evaluate(() => location.pathname + location.search), '/account/auth?returnUrl=%2Fuser%2Fdashboard', name)
      assert.deepEqual(await storedAuth(page), { isAuthenticated: false, accessToken: null }, name)
    }
    await page.close()
  }
})
