// Pages against list replies whose every second record is null (a backend
// mid-deploy, a proxy): each page shows the records it can read, with no
// error page and no uncaught error.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, until } = suite

// Opens `address` signed in as `account` and gathers what the page threw.
async function openPage(address, account) {
  const page = await world.page({ context: { timezoneId: 'Europe/Moscow' } })
  const thrown = []
  page.on('pageerror', error => thrown.push(error.message))
  if (account) await seedSession(page, world.fixture.state.tokens[account])
  const lines = world.consoleLines.length
  await open(page, world.web.url, address)
  return { page, thrown, lines }
}

// No error page, nothing thrown, no type error logged.
async function assertSound({ page, thrown, lines }, what) {
  assert.equal(await page.getByText('Что-то пошло не так').count(), 0, `${what}: no error page`)
  assert.deepEqual(thrown, [], `${what}: nothing thrown`)
  const typeErrors = world.consoleLines.slice(lines).filter(l => l.type === 'error' && /TypeError|Cannot read properties/.test(l.text))
  assert.deepEqual(typeErrors.map(l => l.text), [], `${what}: no type error logged`)
}

// A page that broke never draws its list: a generous limit turns that into a failure.
const drawn = locator => locator.first().waitFor()

const holes = rule => world.fixture.control('holes', rule)
const rowTexts = page => page.locator('[data-testid=list-table] tbody tr').allInnerTexts()

test('moderator lists: users, comments, games and genres show their readable rows', async (t) => {
  const cases = [
    // address, list path, rows of the fixture's list, a text of each kept row, a text of each dropped one
    ['/user/admin/users', 'users/', 12, ['user1', 'user3'], ['user2', 'user4']],
    ['/user/admin/comments', 'achievement-comments/', 5, ['Ведьмак 3'], []],
    ['/user/admin/games', 'games/', null, ['DOOM'], []],
    ['/user/admin/genres', 'genres/', 3, ['Roguelike', 'Metroidvania'], ['RPG']],
  ]
  await holes({ prefix: '/api/admin/' })
  for (const [address, path, count, kept, dropped] of cases) {
    await t.test(address, async () => {
      const opened = await openPage(address, 'staff')
      await until(() => suite.sent('GET', `/api/admin/${path}`).length > 0, `the read of ${path}`)
      const { page } = opened
      await drawn(page.locator('[data-testid=list-table] tbody tr'))
      await page.waitForFunction(() => !document.querySelector('.p-datatable-loading-overlay'))
      const all = count ?? world.fixture.state.admin.rows[path].rows.length
      const texts = await rowTexts(page)
      assert.equal(texts.length, Math.ceil(all / 2), `${address}: every second row of ${all}`)
      for (const text of kept) assert.ok(texts.some(row => row.includes(text)), `${address}: ${text} shown`)
      for (const text of dropped) assert.ok(!texts.some(row => row.split(/\s/).includes(text)), `${address}: ${text} not shown`)
      await assertSound(opened, address)
    })
  }
})

test('the gamer card: its history shows the readable events', async () => {
  const ev = (game_title, extra = {}) => ({ game_title, event_date: '2024-03-05T12:00:00', ...extra })
  await world.fixture.control('my-game-history', { pages: [[ev('One'), ev('Two'), ev('Three'), ev('Four')]] })
  await holes({ path: '/api/account/my-game-history/' })
  const opened = await openPage('/user/gamerCard', 'regular')
  const { page } = opened
  await page.locator('[data-testid=card-nickname]').waitFor({ state: 'attached' })
  await page.locator('.custom-tab-button', { hasText: 'Твоя история' }).click()
  await drawn(page.locator('[data-panel=history] [data-testid=history-card]'))
  assert.deepEqual(await page.locator('[data-panel=history] [data-testid=history-card] .history-card-title').allInnerTexts(), ['One', 'Three'])
  await assertSound(opened, 'gamer card')
})

test('the catalogue: each section and the search show their readable games', async () => {
  const game = (id, title) => ({ id, title, image: '', player_count: 0, total_hours: 0, total_players: 0, total_ratings: 0 })
  await world.fixture.control('catalogue', {
    'groups-game-recent': [game(1, 'Первая'), game(2, 'Вторая'), game(3, 'Третья')],
  })
  await world.fixture.control('catalogue-search', { hits: [game(11, 'Берег один'), game(12, 'Берег два'), game(13, 'Берег три')] })
  await holes({ prefix: '/api/groups-game-' })
  const opened = await openPage('/games')
  const { page } = opened
  const recent = page.locator('[data-testid="catalogue-section"][data-section="recent"] [data-testid="catalogue-card"]')
  await drawn(recent)
  assert.deepEqual(await recent.evaluateAll(cards => cards.map(c => c.getAttribute('href'))), ['/games/1', '/games/3'])
  await page.getByTestId('catalogue-search-input').fill('Берег')
  const hits = page.locator('[data-testid="catalogue-results"] [data-testid="catalogue-card"]')
  await until(async () => (await hits.count()) === 2, 'two readable hits')
  assert.deepEqual(await hits.evaluateAll(cards => cards.map(c => c.getAttribute('href'))), ['/games/11', '/games/13'])
  await assertSound(opened, 'catalogue')
})

test('an achievement page: its platforms, progress and discussion with holes inside records too', async () => {
  await holes({ path: '/api/game/public/achievement/15/', deep: true })
  await holes({ path: '/api/game/public/achievement/15/comments/', deep: true })
  const opened = await openPage('/games/7/achivements/view/15', 'regular')
  const { page } = opened
  await drawn(page.getByTestId('achievement-card'))
  // Platforms [Steam, null, PlayStation]: the Xbox entry is gone, PlayStation stays.
  await drawn(page.getByTestId('ps-rarity'))
  assert.equal(await page.getByTestId('ps-rarity').innerText(), 'Silver')
  assert.equal(await page.getByTestId('xbox-rarity').count(), 0)
  // Progress [3, null]: 3 of 9.
  assert.equal(await page.getByTestId('achievement-status-text').innerText(), 'Ваш прогресс: 33% (3/9)')
  const comments = page.locator('[data-testid=comment]')
  await drawn(comments)
  const ids = await comments.evaluateAll(list => list.map(c => c.dataset.commentId))
  assert.ok(ids.length > 0 && ids.every(id => id !== 'undefined'), `readable comments shown: ${ids}`)
  assert.ok(ids.includes('501') && !ids.includes('502'), `comment 501 kept, 502 skipped: ${ids}`)
  await assertSound(opened, 'achievement page')
})

test('the achievements list of a game: holes in its platforms, their records and achievements', async () => {
  await holes({ path: '/api/game/public/7/achievements/', deep: true })
  const opened = await openPage('/games/7/achivements', 'regular')
  const { page } = opened
  await drawn(page.locator('[data-testid=achievements-counter]'))
  await drawn(page.locator('[data-testid=achievement-card]'))
  const titles = await page.locator('[data-testid=achievement-card] .achievement-card-title').allInnerTexts()
  assert.ok(titles.length > 0 && titles.every(title => title.trim() !== ''), `readable achievements shown: ${titles}`)
  await assertSound(opened, 'achievements list')
})

test('the library shows its readable games', async () => {
  const game = n => ({
    id: 9000 + n, game_id: n, title: `Игра ${n}`, image: '', platform_info: [{ title: 'Steam' }], current_status: 'Играю',
    latest_played: new Date(Date.UTC(2026, 0, 1) + n * 3_600_000).toISOString(), total_hours: n, latest_platform: 'Steam',
    is_recent: false, perfect_status: false,
    game_configs: { game_favorite: false, game_hidden: false, game_finish: 'finish_not_set', game_platinum: 'platinum_not_set', want_to_play: false, rating: 'rating_not_set' },
  })
  await world.fixture.control('user', { account: 'regular', user: { steam_id: '76561198000000001', last_sync_time: null } })
  await world.fixture.control('user-games', { account: 'regular', games: [1, 2, 3, 4, 5, 6].map(game) })
  await holes({ path: '/api/account/user-games/' })
  const opened = await openPage('/user/library', 'regular')
  const { page } = opened
  const cards = page.locator('[data-testid="user-game-card"]')
  await drawn(cards)
  const ids = (await cards.evaluateAll(list => list.map(c => c.dataset.gameId))).sort()
  assert.deepEqual(ids, ['1', '3', '5'])
  await assertSound(opened, 'library')
})

test('the inbox shows its readable notifications', async () => {
  const note = id => ({ id, title: `Уведомление ${id}`, body: '', type_code: 'friend_request_new', type_title: '', data: {}, is_read: false, created_at: `2026-01-0${id}T10:00:00Z` })
  await world.fixture.control('inbox', [1, 2, 3, 4].map(note))
  await holes({ path: '/api/notifications/inbox/' })
  const opened = await openPage('/user/notifications', 'regular')
  const { page } = opened
  const items = page.locator('[data-testid="inbox-item"]')
  await drawn(items)
  assert.deepEqual((await items.evaluateAll(list => list.map(i => i.dataset.id))).sort(), ['1', '3'])
  await assertSound(opened, 'inbox')
})
