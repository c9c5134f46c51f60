// Roads through several pages around a session: signing in through the
// sign-on inside one standing layout, a session ending under a standing left
// bar, and the per-game "Скрытые" choice kept across pages and sessions.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { waitForPath, routeTo } from './lib/browser.mjs'

const suite = pageSuite()

const leftBar = page => page.locator('[data-testid="left-bar"]')
const stored = (page, key) => page.evaluate(k => JSON.parse(localStorage.getItem(k) ?? 'null'), key)

// From the sign-in page through the fixture's provider back to the client.
async function signInThroughProvider(page, account) {
  await page.getByText('Войти через Норвалис').click()
  await page.waitForURL(`${suite.fixture.url}/__sso/authorize**`)
  await page.click(`#sign-in-${account}`)
  await waitForPath(page, '/user/dashboard')
}

test('signing in through the sign-on shows the account in the left bar at once, without a reload', async () => {
  for (const [account, nickname, moderator] of [['regular', '@player', 0], ['staff', '@moderator', 1]]) {
    const page = await suite.page()
    let loads = 0
    page.on('load', () => { loads += 1 })
    await suite.open(page, '/account/auth')
    await signInThroughProvider(page, account)
    // The sign-in page, the provider's page and the callback: the dashboard is no load of its own.
    const loadsAtCallback = loads
    await leftBar(page).locator('[data-testid="user-card"]').waitFor()
    assert.equal(await leftBar(page).locator('.nickname').innerText(), nickname, account)
    await leftBar(page).getByText('Выход').waitFor()
    assert.equal(await leftBar(page).getByText('Авторизоваться').count(), 0, account)
    await suite.until(async () => await leftBar(page).locator('[title="Панель Модера"]').count() === moderator, `${account}'s moderator link`)
    assert.equal(loads, loadsAtCallback, account)
    assert.equal(loads, 3, account)
    assert.equal((await stored(page, 'user')).user.nickname, nickname.slice(1), account)
  }
})

test('a session that ends under a standing left bar empties its card', async () => {
  const page = await suite.page()
  await suite.open(page, '/games', { token: suite.fixture.state.tokens.regular })
  await leftBar(page).locator('[data-testid="user-card"]').waitFor()
  // The game page's account read meets a refused token: the session ends, the page stays.
  await suite.fixture.control('fail', { method: 'GET', path: '/api/account/user/', status: 401 })
  await routeTo(page, '/games/7')
  await waitForPath(page, '/games/7')
  await leftBar(page).getByText('Авторизоваться').waitFor()
  assert.equal(await leftBar(page).locator('[data-testid="user-card"]').count(), 0)
  // The main menu may still be fading out towards the game's menu.
  await leftBar(page).getByText('Выход').waitFor({ state: 'detached' })
})

// The achievements list of game 7 on Xbox, searched down to its hidden achievement.
const HIDDEN_CARD = '[data-testid=achievement-card] .achievement-card-name'
async function hiddenCardOnList(page) {
  await page.locator('[data-testid=achievements-counter]').waitFor()
  await page.locator('[data-testid=achievements-search]').fill('voice from')
  return page.locator(HIDDEN_CARD).innerText()
}
const UNCOVERED = 'Голос из колодца / Voice from the Well'
const MASKED = 'Это скрытое достижение'

async function turnHiddenOn(page) {
  assert.equal(await hiddenCardOnList(page), MASKED)
  await page.getByText('Скрытые', { exact: true }).click()
  await suite.until(async () => await page.locator(HIDDEN_CARD).innerText() === UNCOVERED, 'the card uncovered')
}

test('a visitor\'s "Скрытые" holds for the game across another game\'s page and a page of no game', async () => {
  const page = await suite.page()
  await suite.open(page, '/games/7/achivements/xbox')
  await turnHiddenOn(page)

  // Another game's page reads the account record without a token.
  await routeTo(page, '/games/8')
  await page.locator('[data-testid=game-header]').waitFor()
  await suite.until(() => suite.sent('GET', '/api/account/user/').length > 0, 'the game page\'s account read')
  await routeTo(page, '/players')
  await waitForPath(page, '/players')
  await routeTo(page, '/games/7/achivements/xbox')
  assert.equal(await hiddenCardOnList(page), UNCOVERED)
  assert.equal(await page.locator('#achievements-show-hidden').isChecked(), true)
  // No session ended: no sign-in page and no emptied account store written.
  assert.equal(new URL(page.url()).pathname, '/games/7/achivements/xbox')
  assert.equal(await page.evaluate(() => localStorage.getItem('friends-store')), null)

  // And after a restart of the client.
  await page.reload()
  assert.equal(await hiddenCardOnList(page), UNCOVERED)
})

test('a player\'s "Скрытые" outlives signing out and in again', async () => {
  const page = await suite.page()
  await suite.open(page, '/games/7/achivements/xbox', { token: suite.fixture.state.tokens.regular })
  await leftBar(page).locator('[data-testid="user-card"]').waitFor()
  await turnHiddenOn(page)

  await leftBar(page).getByText('Выход').click()
  await waitForPath(page, '/account/auth')
  assert.deepEqual((await stored(page, 'gamePreferences')).showHiddenAchievements, { 7: true })
  await signInThroughProvider(page, 'regular')
  await routeTo(page, '/games/7/achivements/xbox')
  assert.equal(await hiddenCardOnList(page), UNCOVERED)
  assert.equal(await page.locator('#achievements-show-hidden').isChecked(), true)
})

test('the moderator panel\'s sign-out shows no left bar on its way to the sign-in page', async () => {
  const page = await suite.page()
  await suite.open(page, '/user/admin/users', { token: suite.fixture.state.tokens.staff })
  await page.locator('[data-testid="admin-frame"]').waitFor()
  await leftBar(page).waitFor({ state: 'detached' })
  await page.evaluate(() => {
    window.__leftBarSeen = false
    new MutationObserver(() => { window.__leftBarSeen ||= !!document.querySelector('[data-testid="left-bar"]') })
      .observe(document.body, { subtree: true, childList: true })
  })
  await page.locator('.admin-sidebar-exit').click()
  await waitForPath(page, '/account/auth')
  await page.getByText('Войти через Норвалис').waitFor()
  assert.equal(await page.evaluate(() => window.__leftBarSeen), false)
})
