// Answers that come late, against a fixture that holds them: a reply belongs
// to the page and the session that asked for it. A late answer never reaches
// the next account, never moves the player, never puts an error page or
// another tab's rows over the page they are on, and a save that never
// answers holds back no later choice.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { seedSession, waitForPath, routeTo, recordWindowOpens, windowsOpened } from './lib/browser.mjs'

const suite = pageSuite()
const { until } = suite
const tokens = () => suite.fixture.state.tokens

const hold = (path, more = {}) => suite.fixture.control('delay', { path, hold: true, ...more })
const release = path => suite.fixture.control('release', { path })

// A signed-in page at an address, opened without waiting for the network to
// go quiet: a held answer keeps it busy.
async function signedIn(path, token = tokens().regular) {
  const page = await suite.page()
  await seedSession(page, token)
  await page.goto(suite.url + path)
  await page.waitForFunction(() => document.querySelector('#__nuxt')?.childElementCount > 0)
  return page
}

// An in-app move, as a link of the left bar makes it.

// The browser is done with a request to this path (and query text): answered, or cancelled.
function requestEnd(page, path, query = '') {
  const ours = (request) => {
    const url = new URL(request.url())
    return url.pathname === path && url.search.includes(query)
  }
  return Promise.race([
    page.waitForEvent('requestfinished', { predicate: ours }).then(() => 'answered'),
    page.waitForEvent('requestfailed', { predicate: ours }).then(() => 'cancelled'),
  ])
}

// The page's next turns: whatever it does with an answer it has received
// (its parse, its next task) has been done by then.
const pageTurns = page => page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))

// Opens the address with its read held, lets the player go on (`leave`)
// before the read answers, then lets the answer go and gives the page its turns.
async function answerAfter(address, read, leave) {
  await hold(read)
  const page = await signedIn(address)
  await until(() => suite.sent('GET', read).length === 1, `the read of ${address}`)
  const ended = requestEnd(page, read)
  await leave(page)
  await release(read)
  await ended
  await pageTurns(page)
  return page
}

test('a library read of an account that signed out never reaches the next account', async () => {
  const LIBRARY = '/api/account/user-games/'
  const page = await answerAfter('/user/library', LIBRARY, async (library) => {
    await library.locator('[data-testid="left-bar"]').getByText('Выход').click()
    await waitForPath(library, '/account/auth')
  })
  assert.ok(!(await page.evaluate(() => JSON.stringify(localStorage))).includes('Каменный берег'), 'the first account\'s games stay out of storage')

  // The second account signs in on the same window.
  await page.getByText('Войти через Норвалис').click()
  await page.waitForURL(`${suite.fixture.url}/__sso/authorize**`)
  await page.click('#sign-in-staff')
  await waitForPath(page, '/user/dashboard')
  const before = suite.sent('GET', LIBRARY).length
  await routeTo(page, '/user/library')
  await page.getByText('Тут пока пусто!').waitFor()
  const reads = suite.sent('GET', LIBRARY).slice(before)
  assert.deepEqual(reads.map(r => r.headers.authorization), [`Bearer ${tokens().staff}`])
  assert.equal(await page.getByText('Каменный берег').count(), 0)
})

test('an achievements list that answers after the player left moves nobody to its platform', async () => {
  const page = await answerAfter('/games/7/achivements', '/api/game/public/7/achievements/', async (list) => {
    await routeTo(list, '/games')
    await waitForPath(list, '/games')
  })
  // A move the answer started would still be fetching its page.
  await page.waitForLoadState('networkidle')
  assert.equal(await page.evaluate(() => location.pathname), '/games')
})

test('a game or gamer read that fails after the player left puts no error page over the next page', async () => {
  const cases = [
    ['/games/7', '/api/game/public/7', 404, 'Игра не найдена'],
    ['/gamers/nobody', '/api/gamers/nobody', 404, 'Страница не найдена'],
    ['/gamers/nobody', '/api/gamers/nobody', 500, 'Внутренняя ошибка сервера'],
  ]
  for (const [address, read, status, text] of cases) {
    await suite.fixture.control('reset')
    await suite.fixture.control('fail', { path: read, status })
    const page = await answerAfter(address, read, async (shown) => {
      await routeTo(shown, '/user/dashboard')
      await shown.locator('[data-testid="dashboard"]').waitFor()
    })
    assert.equal(await page.locator('.error-page').count(), 0, `${address} ${status}`)
    assert.equal(await page.getByText(text).count(), 0, `${address} ${status}`)
    assert.equal(await page.evaluate(() => location.pathname), '/user/dashboard')
    await page.close()
  }
})

test('the inbox: the unread tab\'s late page never replaces "Все"', async () => {
  const LIST = '/api/notifications/inbox/'
  const note = (id, isRead) => ({
    id, title: `Событие ${id}`, body: '', type_code: 'marketing_news', type_title: '', data: {}, is_read: isRead,
    created_at: new Date(Date.now() - id * 60_000).toISOString(),
  })
  // 45 items, of which every third is unread: 15.
  await suite.fixture.control('inbox', Array.from({ length: 45 }, (_, i) => note(i + 1, i % 3 !== 0)))
  const page = await signedIn('/user/notifications')
  const items = page.locator('[data-testid="inbox-item"]')
  await until(async () => (await items.count()) === 20, 'the first 20')
  const tab = key => page.locator(`.custom-tab-button[data-tab="${key}"]`)
  const pageAsks = () => suite.sent('GET', LIST).filter(r => r.query.includes('page_size=20'))

  const UNREAD_PAGE = 'page_size=20&unread=1'
  await hold(LIST, { query: UNREAD_PAGE })
  const asked = pageAsks().length
  const ended = requestEnd(page, LIST, UNREAD_PAGE)
  const allAnswered = page.waitForResponse(r => r.url().includes(`${LIST}?page=1&page_size=20`) && !r.url().includes('unread'))
  await tab('unread').click()
  await until(() => pageAsks().length === asked + 1, 'the unread page asked')
  await tab('all').click()
  await allAnswered
  await release(LIST)
  await ended
  await pageTurns(page)
  assert.equal(await items.count(), 20)
  assert.equal(await page.locator('[data-testid="inbox-item"][data-read="yes"]').count() > 0, true, 'read rows stay listed')
  await page.getByRole('button', { name: 'Показать ещё' }).waitFor()
})

test('plans: a save that never answers holds back no later choice, which a reload shows', async () => {
  const DETAILS = '/api/account/game-details/'
  const first = { game_platinum: 'platinum_will', game_dlc: 'dlc_not_set' }
  // The first save is held and, when it goes at last, refused: it never stores anything.
  await hold(DETAILS, { method: 'POST', requestBody: first })
  await suite.fixture.control('fail', { method: 'POST', path: DETAILS, requestBody: first, status: 500 })
  const page = await signedIn('/games/7/achivements/steam')
  await page.getByTestId('plans').waitFor()
  await page.waitForFunction(() => !document.querySelector('[data-testid=platinum-plan] .plans-button').disabled)
  const marked = plan => page.getByTestId(plan).locator('.plans-button.marked').getAttribute('data-code')

  await page.getByTestId('platinum-plan').getByRole('button', { name: 'Да, буду брать' }).click()
  await until(() => suite.sent('POST', DETAILS).length === 2, 'the held save')
  await page.getByTestId('dlc-plan').getByRole('button', { name: 'Да, буду играть' }).click()
  await until(() => suite.fixture.state.gameDetails?.['regular:7']?.game_dlc === 'dlc_will', 'the later save, sent at once')
  assert.deepEqual(suite.sent('POST', DETAILS)[2].body, { game_id: 7, game_platinum: 'platinum_will', game_dlc: 'dlc_will', game_not_platinum_reason: null })
  await until(async () => (await marked('dlc-plan')) === 'dlc_will', 'the later choice shown')
  assert.equal(await page.getByTestId('plans-error').count(), 0)

  await page.reload()
  await page.getByTestId('plans').waitFor()
  await until(async () => (await marked('dlc-plan')) === 'dlc_will', 'the later choice after a reload')
  assert.equal(await marked('platinum-plan'), 'platinum_will')
  await release(DETAILS)
})

test('the public switch: a slow save that succeeds after a later one failed leaves the switch as the backend holds it', async () => {
  const USER = '/api/account/user/'
  const page = await signedIn('/user/gamerCard')
  await until(async () => (await page.locator('[data-testid=card-nickname]').innerText()) === 'player', 'the record')
  const toggle = page.locator('[data-testid=public-switch]')
  // One stored flip first (public to private): the browser then sends the
  // later saves of the record's address at once instead of one at a time.
  await toggle.click()
  await until(() => suite.fixture.state.users.regular.is_public === false, 'the first save')

  await hold(USER, { method: 'PATCH', requestBody: { is_public: true } })
  await suite.fixture.control('fail', { method: 'PATCH', path: USER, requestBody: { is_public: false }, status: 500 })
  await toggle.click()
  await until(() => suite.sent('PATCH', USER).length === 2, 'the slow save')
  await toggle.click()
  await page.getByText('Не удалось сохранить. Попробуй ещё раз.').waitFor()
  await release(USER)
  await until(() => suite.fixture.state.users.regular.is_public === true, 'the slow save stored')
  await until(() => toggle.locator('input').isChecked(), 'the switch on, as the backend holds it')
})

const leftBar = page => page.locator('[data-testid="left-bar"]')
// A move the page is not kept waiting for: its guard may be held.
const startMove = (page, path) => page.evaluate((p) => { void document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$router.push(p) }, path)
// The ways of leaving a page while its answer is out: to another page, or "Выход".
const leaves = [
  ['another page', page => routeTo(page, '/user/dashboard'), '/user/dashboard'],
  ['"Выход"', page => leftBar(page).getByText('Выход').click(), '/account/auth'],
]
// After the held answer went: the page has done all it does with it.
async function settled(page) {
  await page.waitForLoadState('networkidle')
  await pageTurns(page)
}

test('"Написать" on a gamer page: a look-up that answers after the player left moves nobody, creates nothing, alerts nothing', async () => {
  const THREADS = '/api/chat/threads/'
  for (const [name, leave, where] of leaves) {
    await suite.fixture.control('reset')
    await suite.fixture.control('gamers', { records: { pal: { id: '42', nickname: 'pal', norvalis_level: 1, date_joined: new Date().toISOString() } } })
    await suite.fixture.control('chat', { friends: [{ id: 901, friend_id: 42, friend_nickname: 'pal' }], threads: [] })
    const page = await signedIn('/gamers/pal')
    const alerts = []
    page.on('dialog', (dialog) => {
      alerts.push(dialog.message())
      void dialog.dismiss()
    })
    const write = page.locator('[data-testid=action-write]')
    await write.waitFor()
    await page.waitForLoadState('networkidle')
    const lookUps = suite.sent('GET', THREADS).length
    await hold(THREADS)
    await write.click()
    await until(() => suite.sent('GET', THREADS).length === lookUps + 1, `${name}: the look-up`)
    await leave(page)
    await waitForPath(page, where)
    await release(THREADS)
    await settled(page)
    assert.equal(await page.evaluate(() => location.pathname), where, name)
    assert.deepEqual(alerts, [], name)
    assert.deepEqual(suite.sent('POST', '/api/chat/threads/create/'), [], name)
    await page.close()
  }
})

test('a payment start that answers after the player left opens no provider window and no confirmation page', async () => {
  const INITIATE = '/api/account/initiate-payment/'
  // The plans page has no left bar: its "Выход" is pressed in another tab.
  const signOutElsewhere = async (page) => {
    const other = await page.context().newPage()
    await other.goto(suite.url + '/user/dashboard')
    await leftBar(other).getByText('Выход').click()
  }
  for (const [name, leave, where] of [leaves[0], ['"Выход" in another tab', signOutElsewhere, '/account/auth']]) {
    await suite.fixture.control('reset')
    await suite.fixture.control('user', { user: { user_id: 41 } })
    const page = await signedIn('/subscription')
    await recordWindowOpens(page)
    await page.reload()
    await page.getByTestId('subscription-page').waitFor()
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('user') ?? '{}').user?.user_id === 41)
    await hold(INITIATE, { method: 'POST' })
    await page.locator('[data-testid="plan-card"][data-plan="gold"]').getByTestId('buy').click()
    await until(() => suite.sent('POST', INITIATE).length === 1, `${name}: the start`)
    await leave(page)
    await waitForPath(page, where)
    await release(INITIATE)
    await settled(page)
    assert.equal(await page.evaluate(() => location.pathname), where, name)
    assert.deepEqual(await windowsOpened(page), [], name)
    await page.close()
  }
})

test('the achievements list: a list that answers while the guard reads for the next page corrects no address, and the move arrives', async () => {
  const LIST = '/api/game/public/7/achievements/'
  const USER = '/api/account/user/'
  await hold(LIST)
  const page = await signedIn('/games/7/achivements')
  await until(() => suite.sent('GET', LIST).length === 1, 'the list read')
  await until(() => suite.sent('GET', USER).length >= 2, 'the guard\'s and the layout\'s account reads')
  await leftBar(page).getByText('player').waitFor()

  await hold(USER, { method: 'GET' })
  const reads = suite.sent('GET', USER).length
  const listEnd = requestEnd(page, LIST)
  await startMove(page, '/user/library')
  await until(() => suite.sent('GET', USER).length === reads + 1, 'the guard\'s read for the library')
  await release(LIST)
  // The answer waits for the router's word on the move: no correction meanwhile.
  assert.equal(await listEnd, 'answered')
  await pageTurns(page)
  assert.equal(await page.evaluate(() => location.pathname), '/games/7/achivements')
  await release(USER)
  await waitForPath(page, '/user/library')
  await settled(page)
  assert.equal(await page.evaluate(() => location.pathname), '/user/library')
})
