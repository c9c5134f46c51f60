// The library page in Chromium against the fixture backend: the header, the
// cache and sign-out, batches of cards, the filters, the phone panel and
// failed reads.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const HOUR = 3_600_000
const phone = {
  viewport: { width: 390, height: 844 },
  userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
  isMobile: true,
  hasTouch: true,
}

const suite = pageSuite()
const { world, until } = suite

const tokens = () => world.fixture.state.tokens
const libraryReads = () => suite.requests(r => r.path === '/api/account/user-games/').length
const cards = page => page.locator('[data-testid="user-game-card"]')
const cardIds = page => cards(page).evaluateAll(list => list.map(c => c.dataset.gameId))
const stored = (page, key) => page.evaluate(k => JSON.parse(localStorage.getItem(k) ?? 'null'), key)
// Console lines of the client with this text, from line `from` on.
const logged = (text, from = 0) => world.consoleLines.slice(from).filter(l => l.text === text).length

const STEAM = { title: 'Steam' }
const PS = { title: 'PlayStation' }
const XBOX = { title: 'Xbox' }

// A library record; by default launched on Steam, "Играю", nothing planned.
function game(n, over = {}) {
  return {
    id: 9000 + n,
    game_id: n,
    title: `Игра ${n}`,
    image: '',
    platform_info: [STEAM],
    current_status: 'Играю',
    latest_played: new Date(Date.UTC(2026, 0, 1) + n * HOUR).toISOString(),
    total_hours: n,
    latest_platform: 'Steam',
    is_recent: false,
    perfect_status: false,
    game_configs: { game_favorite: false, game_hidden: false, game_finish: 'finish_not_set', game_platinum: 'platinum_not_set', want_to_play: false, rating: 'rating_not_set' },
    ...over,
  }
}
const configs = over => ({ ...game(0).game_configs, ...over })

async function account(user) {
  await world.fixture.control('user', { account: 'regular', user: { steam_id: '76561198000000001', ps_id: 'psn-player', xbox_id: '', last_sync_time: null, ...user } })
}
const library = games => world.fixture.control('user-games', { account: 'regular', games })

// Opens the library signed in and waits until the list (or its empty card) is drawn.
async function openLibrary({ context, page: existing, account: who = 'regular', settled = true } = {}) {
  const page = existing ?? await world.page({ context })
  if (!existing) {
    await seedSession(page, tokens()[who])
  }
  await open(page, world.web.url, '/user/library')
  await page.locator('.library-page').waitFor()
  if (settled) await page.locator('[data-testid="user-game-card"], [data-testid="library-empty"]').first().waitFor()
  return page
}

// Opens a header control by its arrow (its middle may be a chip's remove mark).
const openControl = (page, control) => page.locator(`.page-header [data-testid="${control}"] [data-pc-section="trigger"]`).click()

async function pickOption(page, control, label) {
  await openControl(page, control)
  await page.locator('.p-multiselect-panel').getByRole('option', { name: label, exact: true }).click()
  await page.keyboard.press('Escape')
  await page.locator('.p-multiselect-panel').waitFor({ state: 'detached' })
}

test('the header: its title, the page title and the age of the last sync', async () => {
  const cases = [
    [new Date(Date.now() - 5 * HOUR - 60_000).toISOString(), 'Обновлены 5 часов назад'],
    [new Date(Date.now() - 90 * 60_000).toISOString(), 'Обновлены 1 часов назад'],
    [null, null],
  ]
  await library([game(1)])
  for (const [sync, description] of cases) {
    await account({ last_sync_time: sync })
    const page = await openLibrary()
    assert.equal(await page.locator('.page-header-title').innerText(), 'Библиотека твоих игр')
    assert.equal(await page.title(), 'Твоя библиотека | Норвалис')
    const shown = page.locator('.page-header-description')
    assert.equal(await shown.count() ? await shown.innerText() : null, description, String(sync))
    await page.close()
  }
})

test('the cache: the first visit fetches, the next takes the copy until the account syncs again', async () => {
  const sync = '2026-12-15T10:00:00Z'
  await account({ last_sync_time: sync })
  await library([
    game(1, { game_configs: configs({ game_favorite: true }) }),
    game(2, { game_configs: configs({ game_hidden: true }) }),
    game(3, { game_configs: configs({ game_favorite: true, game_hidden: true }) }),
    game('4', { game_configs: null }),
  ])
  const from = world.consoleLines.length
  const page = await openLibrary()
  assert.equal(libraryReads(), 1)
  assert.equal(logged('🔄 Загрузка библиотеки с сервера', from), 1)
  const prefs = await stored(page, 'gamePreferences')
  assert.deepEqual([prefs.favorites, prefs.hidden], [[1, 3], [2, 3]])
  assert.deepEqual((await stored(page, 'games')).library.map(r => r.game_id).sort(), [1, 2, 3, '4'])

  await openLibrary({ page })
  assert.equal(libraryReads(), 1, 'an equal sync time keeps the copy')
  assert.equal(logged('📦 Загрузка библиотеки из кеша', from), 1)
  // The copy's records carry the preferences' flags, a missing game_configs included.
  assert.deepEqual((await stored(page, 'games')).library.find(r => r.game_id === '4').game_configs, { game_favorite: false, game_hidden: false })

  await account({ last_sync_time: '2026-12-15T11:00:00Z' })
  await openLibrary({ page })
  assert.equal(libraryReads(), 2, 'a later sync time fetches again')
  assert.equal(logged('🔄 Загрузка библиотеки с сервера', from), 2)
})

test('"Выход" empties the copy, also in a visit that never opened the library; the next account fetches its own', async () => {
  await account({})
  await library([game(1)])
  await world.fixture.control('user', { account: 'staff', user: { steam_id: '76561198000000002' } })
  await world.fixture.control('user-games', { account: 'staff', games: [game(50), game(51)] })
  const page = await openLibrary()
  assert.equal((await stored(page, 'games')).library.length, 1)

  // A fresh visit that goes nowhere near the library.
  await open(page, world.web.url, '/games')
  await page.locator('[data-testid="left-bar"]').getByText('Выход').click()
  await waitForPath(page, '/account/auth')
  await page.getByText('Войти через Норвалис').waitFor()
  assert.deepEqual((await stored(page, 'games')).library, [])

  await page.evaluate(t => localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: t })), tokens().staff)
  const reads = libraryReads()
  await openLibrary({ page })
  assert.equal(libraryReads(), reads + 1)
  assert.deepEqual(await cardIds(page), ['51', '50'])
})

// The previous account's copy outlives a token the guard refuses only if the
// guard forgets a store: B would then get A's games without fetching them.
test('a token refused at a later start empties the copy: the next account sees and fetches only its own', async () => {
  // Only a refusal ends a session; a failing check keeps it (session.test.mjs).
  for (const refusal of [{ status: 401 }]) {
    await suite.reset()
    await account({})
    await library([game(1, { title: 'Игра игрока A' })])
    await world.fixture.control('user', { account: 'staff', user: { steam_id: '76561198000000002' } })
    await world.fixture.control('user-games', { account: 'staff', games: [game(50)] })
    const page = await openLibrary()
    assert.deepEqual(await cardIds(page), ['1'])

    // A later start: the check of A's token fails once.
    await world.fixture.control('fail', { method: 'GET', path: '/api/account/user/', times: 1, ...refusal })
    await open(page, world.web.url, '/user/library')
    await waitForPath(page, '/account/auth')
    await page.getByText('Войти через Норвалис').click()
    await page.waitForURL(`${world.fixture.url}/__sso/authorize**`)
    const reads = world.fixture.state.requests.length
    await page.click('#sign-in-staff')
    await waitForPath(page, '/user/dashboard')
    await openLibrary({ page })

    const text = JSON.stringify(await page.evaluate(() => ({ ...localStorage })))
    assert.ok(!text.includes('Игра игрока A') && !text.includes(tokens().regular), `${refusal.status}: A stays in ${text}`)
    assert.deepEqual(await cardIds(page), ['50'], `${refusal.status}: B's cards`)
    const sent = world.fixture.state.requests.slice(reads).filter(r => r.path === '/api/account/user-games/')
    assert.deepEqual(sent.map(r => r.headers.authorization), [`Bearer ${tokens().staff}`], `${refusal.status}: B's user-games/`)
  }
})

test('57 shown games render 56 cards; the 57th comes as the marker nears the view; a filter change returns to the first 56', async () => {
  await account({})
  await library(Array.from({ length: 200 }, (_, i) => game(i + 1, { current_status: i < 57 ? 'На паузе' : 'Играю' })))
  const page = await openLibrary()
  await pickOption(page, 'filter-statuses', 'Играю')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 56)
  await page.waitForTimeout(200)
  assert.equal(await cards(page).count(), 56)
  // Bring the marker to 210 px below the view's edge: nothing yet; then to 190 px.
  const scrollMarkerTo = gap => page.evaluate((g) => {
    const scroller = document.querySelector('.main-content')
    const marker = document.querySelector('[data-testid="library-batch-marker"]')
    scroller.scrollTop += marker.getBoundingClientRect().top - window.innerHeight - g
  }, gap)
  await scrollMarkerTo(210)
  await page.waitForTimeout(300)
  assert.equal(await cards(page).count(), 56)
  await scrollMarkerTo(190)
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 57)

  await pickOption(page, 'filter-statuses', 'Играю')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 56)
  // Scrolled down again at each look: the filter change's own return to the top can come after a first scroll.
  for (let i = 0; i < 3; i++) {
    await page.waitForFunction((n) => {
      document.querySelector('.main-content').scrollTop = 1e9
      return document.querySelectorAll('[data-testid="user-game-card"]').length > n
    }, 56 * (i + 1), { polling: 100 })
  }
  await page.locator('.page-header [data-testid="filter-search"]').fill('игра')
  await page.waitForTimeout(300)
  assert.equal(await cards(page).count(), 56)
  assert.equal(await page.locator('.main-content').evaluate(e => e.scrollTop), 0)
})

test('platforms: two links give a control with Steam and PS; one link none and only its games; none the empty card', async () => {
  await library([game(1, { platform_info: [STEAM] }), game(2, { platform_info: [PS] }), game(3, { platform_info: [XBOX, PS] }), game(4, { platform_info: [] })])

  await account({})
  let page = await openLibrary()
  await openControl(page, 'filter-platforms')
  assert.deepEqual(await page.locator('.p-multiselect-panel [role="option"]').allInnerTexts(), ['Steam', 'PS'])
  await page.keyboard.press('Escape')
  assert.deepEqual(await cardIds(page), ['3', '2', '1'])
  await page.close()

  await account({ ps_id: '' })
  page = await openLibrary()
  assert.equal(await page.locator('[data-testid="filter-platforms"]').count(), 0)
  assert.deepEqual(await cardIds(page), ['1'])
  await page.close()

  await account({ steam_id: null, ps_id: '' })
  page = await openLibrary()
  const empty = page.locator('[data-testid="library-empty"]')
  assert.match(await empty.textContent(), / Тут пока пусто!/)
  assert.match(await empty.innerText(), /Возможно у тебя нет еще привязки к платформам/)
  const link = empty.getByRole('link', { name: 'Всё обо мне' })
  assert.equal(await link.getAttribute('href'), '/user/profile')
  assert.equal(await cards(page).count(), 0)
})

test('statuses, progress, search and sorts', async () => {
  await account({})
  await library([
    game(1, { current_status: 'Пылится' }),
    game(2, { current_status: 'Не запускается' }),
    game(3, { title: 'Grab it', game_configs: configs({ want_to_play: true, game_finish: undefined }) }),
    game(4, { title: 'Abc', game_configs: configs({ want_to_play: true, game_finish: 'finish_not_set' }) }),
    game(5, { latest_played: '2012-05-05T10:00:00Z', total_hours: 0.5, game_configs: configs({ game_favorite: true }) }),
    game(6, { latest_played: '1970-01-01', total_hours: 900 }),
    game(7, { current_status: 'Финишировал', latest_played: '2001-01-01T00:00:00Z', total_hours: 2 }),
  ])
  const page = await openLibrary()
  // "Не запускается" never shows; the pinned game from 2012 leads; "1970-01-01" is last.
  assert.deepEqual(await cardIds(page), ['5', '4', '3', '1', '7', '6'])

  await openControl(page, 'filter-sort')
  await page.getByRole('option', { name: 'кол-ву часов' }).click()
  await page.waitForFunction(() => document.querySelector('[data-testid="user-game-card"]')?.dataset.gameId === '5'
    && document.querySelectorAll('[data-testid="user-game-card"]')[1]?.dataset.gameId === '6')
  assert.deepEqual(await cardIds(page), ['5', '6', '4', '3', '7', '1'])

  await pickOption(page, 'filter-statuses', 'Играю')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 1)
  assert.deepEqual(await cardIds(page), ['7'], 'deselecting "Играю" also drops "Пылится"')
  await pickOption(page, 'filter-statuses', 'Играю')

  // Only "Хочу попробовать" of the progress filter: deselect the other seven.
  await openControl(page, 'filter-progress')
  for (const name of ['Хочу закончить', 'Закончил', 'Остальное', 'Хочу достижения', 'Получил достижения', 'Совершенные игры']) {
    await page.locator('.p-multiselect-panel').getByRole('option', { name, exact: true }).first().click()
  }
  await page.locator('.p-multiselect-panel').getByRole('option', { name: 'Остальное', exact: true }).last().click()
  await page.keyboard.press('Escape')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 1)
  assert.deepEqual(await cardIds(page), ['4'], 'want_to_play without game_finish misses "Хочу попробовать"')
  await openControl(page, 'filter-progress')
  await page.locator('.p-multiselect-panel').getByRole('option', { name: 'Остальное', exact: true }).first().click()
  await page.keyboard.press('Escape')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length > 1)
  assert.ok((await cardIds(page)).includes('3'), '… and matches "Остальное"')

  await page.locator('.page-header [data-testid="filter-search"]').fill('ab ')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 1)
  assert.deepEqual(await cardIds(page), ['3'])
})

test('the eye shows hidden games dimmed and starts again at the first batch', async () => {
  await account({})
  await library(Array.from({ length: 120 }, (_, i) => game(i + 1, { game_configs: configs({ game_hidden: i % 2 === 0 }) })))
  const page = await openLibrary()
  assert.equal(await cards(page).count(), 56)
  await page.evaluate(() => { document.querySelector('.main-content').scrollTop = 1e9 })
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 60)
  assert.equal(await page.locator('.page-header [data-testid="toggle-hidden"] i').getAttribute('class'), 'fa-solid fa-eye-slash')
  await page.locator('.page-header [data-testid="toggle-hidden"]').click()
  await page.waitForFunction(() => document.querySelector('[data-testid="toggle-hidden"] i').className === 'fa-solid fa-eye')
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="user-game-card"]').length === 56)
  await page.waitForTimeout(200)
  assert.equal(await cards(page).count(), 56)
  const hidden = page.locator('[data-testid="user-game-card"][data-game-id="119"]')
  assert.equal(await hidden.evaluate(e => getComputedStyle(e).opacity), '0.45')
  assert.equal(await page.locator('[data-testid="user-game-card"][data-game-id="120"]').evaluate(e => getComputedStyle(e).opacity), '1')
})

test('a phone: the bar\'s filter button opens the panel, "Закрыть фильтры" closes it', async () => {
  await account({})
  await library([game(1)])
  const page = await openLibrary({ context: phone })
  const panel = page.locator('#mobile-filters')
  assert.equal(await panel.locator('h2').textContent(), 'Фильтры библиотеки')
  assert.doesNotMatch(await panel.getAttribute('class') ?? '', /\bvisible\b/)
  await page.locator('[data-testid="filters-button"]').click()
  assert.match(await panel.getAttribute('class'), /\bvisible\b/)
  await page.waitForFunction(() => document.querySelector('#mobile-filters').getBoundingClientRect().top < 200)
  assert.equal(await page.locator('.page-header-filters').isVisible(), false)
  await panel.getByRole('button', { name: 'Закрыть фильтры' }).click()
  assert.doesNotMatch(await panel.getAttribute('class') ?? '', /\bvisible\b/)
})

test('user-games/ answering 500: no cards, no empty card, the copy and the preferences as they were', async () => {
  await account({ last_sync_time: '2026-12-15T10:00:00Z' })
  await library([game(1, { game_configs: configs({ game_favorite: true }) })])
  const page = await openLibrary()
  const before = [await stored(page, 'games'), await stored(page, 'gamePreferences')]

  await account({ last_sync_time: '2026-12-15T12:00:00Z' })
  await world.fixture.control('fail', { path: '/api/account/user-games/', status: 500 })
  const reads = libraryReads()
  await openLibrary({ page, settled: false })
  await until(() => libraryReads() !== reads, 'the library read')
  await page.waitForLoadState('networkidle')
  await page.locator('[data-testid="library-placeholder"]').first().waitFor({ state: 'detached' })
  assert.equal(await cards(page).count(), 0)
  assert.equal(await page.locator('[data-testid="library-empty"]').count(), 0)
  assert.deepEqual([await stored(page, 'games'), await stored(page, 'gamePreferences')], before)
})

test('a failed account read: header and filters, no cards, no empty card, no user-games/', async () => {
  await account({})
  const page = await world.page()
  await seedSession(page, tokens().regular)
  // The guard reads first, then the page; the layout's own read follows the page's mount.
  let reads = 0
  await page.route('**/api/account/user/', async (route) => {
    reads += 1
    if (reads === 2) return route.fulfill({ status: 500, contentType: 'application/json', body: '{"detail":"сбой"}' })
    return route.continue()
  })
  await openLibrary({ page, settled: false })
  await page.locator('.page-header [data-testid="filter-statuses"]').waitFor()
  await page.waitForLoadState('networkidle')
  assert.equal(await cards(page).count(), 0)
  assert.equal(await page.locator('[data-testid="library-empty"]').count(), 0)
  assert.equal(libraryReads(), 0)
  assert.ok(world.consoleLines.some(l => l.type === 'error' && l.text.startsWith('Ошибка загрузки аккаунта')))
})
