// Every way a session ends leaves the same storage: nothing of the previous
// account in localStorage or cookies, whichever path ended it.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, routeTo, readUntil } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const leftBar = page => page.locator('[data-testid="left-bar"]')

// The whole of the page's storage, once none of `traces` is left in it (or,
// should one stay, as it last stood).
function storageAfter(page, traces) {
  const read = () => page.evaluate(() => ({
    local: Object.fromEntries(Object.keys(localStorage).sort().map(k => [k, localStorage.getItem(k)])),
    cookies: document.cookie,
  }))
  return readUntil(read, stored => !traces.some(trace => JSON.stringify(stored).includes(trace)))
}

// A signed-in page whose stores hold the account: user record, friends list
// and requests (kept in localStorage), threads, unread count.
async function filledPage(path) {
  await suite.reset()
  await world.fixture.control('chat', { incoming: [{ id: 1, from_user: 5, from_nickname: 'friend-of-old' }], threads: [{ id: 1, unread_count: 1 }] })
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, path)
  await page.locator('[data-testid="user-card"]').waitFor()
  await page.waitForFunction(() => (localStorage.getItem('friends-store') ?? '').includes('friend-of-old'))
  return page
}

const ways = {
  'the left bar\'s "Выход"': async () => {
    const page = await filledPage('/user/library')
    await leftBar(page).getByText('Выход').click()
    await waitForPath(page, '/account/auth')
    return page
  },
  'a 401 on a game page': async () => {
    const page = await filledPage('/games')
    // The game page's account read meets a refused token.
    await world.fixture.control('fail', { method: 'GET', path: '/api/account/user/', status: 401 })
    await routeTo(page, '/games/7')
    await waitForPath(page, '/games/7')
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('auth') ?? '{}').accessToken === null)
    return page
  },
}

test('every way a session ends leaves the same empty storage', async () => {
  const results = {}
  for (const [name, end] of Object.entries(ways)) {
    const page = await end()
    const traces = [world.fixture.state.tokens.regular, 'player', 'Игрок', 'friend-of-old']
    const stored = await storageAfter(page, traces)
    const text = JSON.stringify(stored)
    for (const trace of traces) assert.ok(!text.includes(trace), `${name}: ${trace} stays in ${text}`)
    results[name] = stored
  }
  // A store that never loaded on a path writes no key there: compare the keys both wrote.
  const [first, ...rest] = Object.values(results)
  for (const stored of rest) {
    const keys = Object.keys(first.local).filter(key => key in stored.local)
    assert.deepEqual(keys.map(key => stored.local[key]), keys.map(key => first.local[key]))
    assert.equal(stored.cookies, first.cookies)
  }
})

// The backend out of reach from the start and no account record kept: the
// session stands, and "Выход" is the player's way out of it.
test('"Выход" is offered while a session is held without its record, and ends it', async () => {
  await suite.reset()
  await world.fixture.control('down', { status: 0 })
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/user/dashboard')
  await leftBar(page).getByText('Выход').waitFor()
  assert.equal(await leftBar(page).locator('[data-testid="user-card"]').count(), 0, 'no record to show')
  assert.equal(new URL(page.url()).pathname, '/user/dashboard')

  await leftBar(page).getByText('Выход').click()
  await waitForPath(page, '/account/auth')
  await page.getByText('Войти через Норвалис').waitFor()
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('auth'))), { isAuthenticated: false, accessToken: null })
})
