// The library's game card in Chromium: cover or title, ribbons and their
// places, the rating badge, hours and last launch, the links.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { misfits } from './lib/fit.mjs'

let page
const card = id => page.locator(`[data-testid="user-game-card"][data-game-id="${id}"]`)

const base = (n, over = {}) => ({
  id: 100 + n, game_id: n, title: `Игра ${n}`, image: '', platform_info: [{ title: 'Steam' }], current_status: 'Играю',
  latest_played: new Date(Date.UTC(2026, 0, 1) + n * 60_000).toISOString(), total_hours: 5, latest_platform: 'Steam',
  game_configs: { rating: 'rating_not_set' }, ...over,
})
const HOURS = [[0.04, '0 ч'], [3.0, '3 ч'], [9.96, '10 ч'], [99.6, '100 ч'], [1000, '1k ч'], [1234, '1.2k ч']]
const perfect = { game_platinum: 'platinum_success', game_finish: 'finish_success' }
const RECORDS = [
  base(1, { title: 'Без обложки' }),
  base(2, { title: 'С обложкой', image: '/img/no_image.png' }),
  base(12, { title: 'Обложка не грузится', image: '/img/covers/missing-cover.jpg' }),
  base(3, { perfect_status: true, game_configs: { ...perfect, game_favorite: true } }),
  base(4, { perfect_status: true, game_configs: perfect }),
  base(5, { game_configs: { game_platinum: 'platinum_success', game_finish: 'finish_success' } }),
  base(6, { game_configs: { game_finish: 'finish_success' } }),
  base(7, { game_configs: { rating: 'rating_good' } }),
  base(8, { game_configs: null }),
  base(9, { latest_played: '1970-01-01', latest_platform: 'Epic' }),
  // The longest lines: two ribbons over a rating, thousands of hours, a date
  // of another year with the fresh mark, and a launch that never was.
  base(10, { total_hours: 1234, latest_played: '2023-03-05T12:00:00Z', is_recent: true, current_status: 'Забросил', latest_platform: 'PlayStation', game_configs: { game_favorite: true, game_finish: 'finish_success', rating: 'rating_great' } }),
  base(11, { total_hours: 999.6, latest_played: '1970-01-01', current_status: 'Не вернусь', latest_platform: 'Xbox', game_configs: { game_favorite: true, game_platinum: 'platinum_success', rating: 'rating_bad' } }),
  ...HOURS.map(([hours], i) => base(20 + i, { total_hours: hours })),
]

// One page for the whole file, on a library the fixture keeps for all its tests.
pageSuite({
  reset: false,
  async prepare(world) {
    await world.fixture.control('user', { account: 'regular', user: { steam_id: '765', ps_id: '', xbox_id: '' } })
    await world.fixture.control('user-games', { account: 'regular', games: RECORDS })
    page = await world.page()
    await seedSession(page, world.fixture.state.tokens.regular)
    await open(page, world.web.url, '/user/library')
    await card(1).waitFor()
  },
})

// The card's tooltips are the browser's own.
const tooltipOf = locator => locator.getAttribute('title')

const ribbons = id => card(id).locator('[data-ribbon]').evaluateAll(list => list.map(r => [r.dataset.ribbon, r.style.left, r.getAttribute('title')]))

test('a card without a cover writes its title in the middle; one with a cover does not', async () => {
  assert.equal(await card(1).getByTestId('card-title').innerText(), 'Без обложки')
  assert.equal(await card(2).getByTestId('card-title').count(), 0)
  assert.equal(await card(2).locator('img').getAttribute('src'), '/img/no_image.png')
})

test('a cover that fails to load gives way to the client\'s own "no image" picture, drawn, with the facts beside it', async () => {
  const cover = card(12).getByTestId('card-cover')
  await cover.scrollIntoViewIfNeeded()
  await page.waitForFunction(() => {
    const img = document.querySelector('[data-testid="user-game-card"][data-game-id="12"] img')
    return img.complete && img.naturalWidth > 0
  })
  assert.equal(await cover.getAttribute('src'), '/img/no_image.png')
  assert.equal(await card(12).getByTestId('card-title').count(), 0)
  assert.equal(await card(12).getByTestId('card-hours').innerText(), '5 ч')
})

test('ribbons: a perfect game shows only the pinned and perfect ones, placed 8 + 24 × n px', async () => {
  const cases = [
    [3, [['pinned', '8px', 'Закреплено'], ['perfect', '32px', 'Совершенная игра']]],
    [4, [['perfect', '8px', 'Совершенная игра']]],
    [5, [['platinum', '8px', 'Получены все достижения']]],
    [6, [['finish', '8px', 'Игра завершена']]],
    [8, []],
  ]
  for (const [id, expected] of cases) assert.deepEqual(await ribbons(id), expected, `game ${id}`)
  assert.equal(await card(3).locator('[data-ribbon]').first().evaluate(e => getComputedStyle(e).pointerEvents), 'none')
})

test('the rating badge: none for "rating_not_set" or no rating; "хорошо" with its tooltip', async () => {
  assert.equal(await card(1).getByTestId('card-rating').count(), 0)
  assert.equal(await card(8).getByTestId('card-rating').count(), 0)
  assert.equal(await card(7).getByTestId('card-rating').innerText(), 'хорошо')
  assert.equal(await tooltipOf(card(7).getByTestId('card-rating')), 'Рейтинг: Хорошо')
})

test('hours played', async () => {
  for (const [i, [hours, text]] of HOURS.entries()) {
    assert.equal(await card(20 + i).getByTestId('card-hours').innerText(), text, String(hours))
  }
})

test('a game never launched: "нет запуска", its tooltip, and no platform mark for an unknown platform', async () => {
  assert.equal(await card(9).getByTestId('card-last-played').innerText(), 'нет запуска')
  assert.equal(await tooltipOf(card(9).getByTestId('card-last-played')), 'Нет данных о запуске')
  assert.equal(await card(9).getByTestId('card-platform').count(), 0)
  assert.equal(await card(1).getByTestId('card-platform').count(), 1)
})

test('every card holds its lines, nothing cut or drawn over another, at every width of the window down to 1025 px and on a phone', async () => {
  // Eight in a row make cards of 56 px at 1025 px and of 168 px at 1920 px; a
  // phone's three in a row about 120 px.
  for (const width of [1025, 1100, 1280, 1600, 1920, 390]) {
    await page.setViewportSize({ width, height: 800 })
    assert.deepEqual(await page.evaluate(misfits, { wide: width > 768, within: '[data-testid="user-game-card"]' }), [], `${width} px`)
  }
  await page.setViewportSize({ width: 1280, height: 800 })
})

test('the card link and the quick links', async () => {
  const link = page.getByRole('link', { name: 'Открыть карточку игры Игра 7', exact: true })
  assert.equal(await link.getAttribute('href'), '/games/7/my-progress')
  const quick = card(7).getByRole('navigation', { name: 'Быстрые ссылки' }).getByRole('link')
  assert.deepEqual(await quick.evaluateAll(list => list.map(a => [a.getAttribute('aria-label'), a.getAttribute('href')])), [
    ['Мой прогресс', '/games/7/my-progress'], ['Достижения', '/games/7/achivements'], ['Заметки', '/games/7/my-notes'],
  ])
  // A click on the bottom area outside the quick links opens nothing.
  await card(7).getByTestId('card-hours').click()
  await page.waitForTimeout(200)
  assert.equal(new URL(page.url()).pathname, '/user/library')
  await link.click()
  await page.waitForFunction(() => location.pathname === '/games/7/my-progress')
})
