// The public catalogue in Chromium against the fixture backend: the four
// sections in their order, cards and meta lines, a failed list, requests
// without a token, and the search where only the latest answer counts.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const LISTS = ['groups-game-popular', 'groups-game-recent', 'groups-game-rating', 'groups-game-most-played']
const section = (page, key) => page.locator(`[data-testid="catalogue-section"][data-section="${key}"]`)
const metaLines = locator => locator.locator('[data-testid="catalogue-card"]').evaluateAll(cards =>
  cards.map(card => card.querySelector('[data-testid="catalogue-card-meta"]')?.textContent ?? null))
const game = (id, extra = {}) => ({ id, title: `Игра ${id}`, image: `/media/games/${id}.jpg`, ...extra })

async function catalogue({ signedIn = false } = {}) {
  const page = await world.page()
  if (signedIn) await seedSession(page, world.fixture.state.tokens.regular)
  const asked = []
  page.on('request', (r) => {
    const name = new URL(r.url()).pathname.replace('/api/', '')
    if (LISTS.includes(name)) asked.push(name)
  })
  await open(page, world.web.url, '/games')
  return { page, asked }
}

test('the sections: order, 8 of 12 cards, meta lines, a picture-less card, a failed list, no token sent', async () => {
  await world.fixture.control('catalogue', {
    'groups-game-recent': [
      game(1, { player_count: 1000 }), game(2, { player_count: 1001 }), game(3, { player_count: 0, image: '' }),
      ...Array.from({ length: 9 }, (_, i) => game(10 + i)),
    ],
    'groups-game-most-played': [game(4, { total_hours: 350, total_players: 0 }), game(5, { total_hours: 350, total_players: 12 })],
    'groups-game-rating': [game(6, { total_ratings: 15 })],
  })
  await world.fixture.control('fail', { method: 'GET', path: '/api/groups-game-popular', status: 500, times: 1 })
  const lines = world.consoleLines.length
  const { page, asked } = await catalogue({ signedIn: true })
  assert.equal(await page.title(), 'Публичная зона — подборка игр Норвалиса | Норвалис')
  assert.equal(await page.locator('h1').first().innerText(), 'Публичная зона')
  assert.deepEqual(await page.locator('[data-testid="catalogue-section"] h2').allInnerTexts(),
    ['Свежие поступления', 'Популярно у сообщества', 'Игры на долгие вечера', 'Лучшие по отзывам'])
  assert.deepEqual(asked, LISTS, 'asked for in the order popular, recent, rating, most played')

  const recent = section(page, 'recent')
  await recent.locator('[data-testid="catalogue-card"]').first().waitFor()
  assert.equal(await recent.locator('[data-testid="catalogue-card"]').count(), 8)
  assert.deepEqual((await metaLines(recent)).slice(0, 3), ['1000 игроков у нас в базе', '1.0K игроков у нас в базе', null])
  assert.equal(await recent.locator('[data-testid="catalogue-card"]').first().getAttribute('href'), '/games/1')
  assert.equal(await recent.locator('[data-testid="catalogue-card"]').nth(2).locator('[data-testid="catalogue-card-no-picture"]').innerText(), 'Игра 3')
  assert.equal(await recent.locator('img').first().getAttribute('alt'), 'Игра 1')
  assert.deepEqual(await metaLines(section(page, 'hours')), ['350 часов наиграно', '350 часов у 12 игроков'])
  assert.deepEqual(await metaLines(section(page, 'rating')), ['15 оценок от сообщества'])

  await section(page, 'top').getByText('Подборка готовится — загляните чуть позже.').waitFor()
  assert.ok(world.consoleLines.slice(lines).some(l => l.type === 'error' && l.text.startsWith('Failed to load groups-game-popular')))
  const catalogueRequests = suite.requests(r => r.path.startsWith('/api/groups-game-'))
  assert.equal(catalogueRequests.length, 4)
  assert.ok(catalogueRequests.every(r => r.headers.authorization === undefined))

  // Loaded afresh: the popular list now answers.
  await world.fixture.control('catalogue', { 'groups-game-popular': [game(7, { player_count: 2400 })] })
  await open(page, world.web.url, '/games')
  await section(page, 'top').locator('[data-testid="catalogue-card"]').waitFor()
  assert.deepEqual(await metaLines(section(page, 'top')), ['2.4K игроков у нас в базе'])
})

test('the search: below two characters nothing, trimmed queries, the latest answer wins, no hit', async () => {
  const { page } = await catalogue()
  const input = page.getByTestId('catalogue-search-input')
  const results = page.getByTestId('catalogue-results')
  const searches = () => suite.requests(r => r.path === '/api/groups-game-search').map(r => r.query)
  for (const text of ['a', ' a ']) {
    await input.fill(text)
    assert.equal(await results.count(), 0, text)
  }
  assert.deepEqual(searches(), [])

  await world.fixture.control('catalogue-search', { hits: [game(1, { player_count: 5 })] })
  await input.fill(' ab ')
  await results.locator('[data-testid="catalogue-card"]').waitFor()
  assert.deepEqual(searches(), ['?query=ab'])
  assert.deepEqual(await metaLines(results), ['5 игроков'])

  // "ab" is held back; "abc" answers at once and stays after "ab" comes in.
  await world.fixture.control('catalogue-search', { hits: null, slow: { query: 'ab', ms: 1500 } })
  await world.fixture.control('catalogue', { 'groups-game-recent': [game(1, { title: 'ab one' }), game(2, { title: 'abc two' })] })
  const slow = page.waitForResponse(r => r.url().endsWith('groups-game-search?query=ab'))
  await input.fill('ab')
  await results.locator('[data-testid="catalogue-placeholder"]').first().waitFor()
  await input.fill('abc')
  await results.locator('[data-testid="catalogue-card"]', { hasText: 'abc two' }).waitFor()
  await slow
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => setTimeout(r, 0))))
  assert.deepEqual(await results.locator('[data-testid="catalogue-card"] h3').allInnerTexts(), ['abc two'])

  await input.fill('zz')
  await results.getByText('Пока ничего не нашли. Попробуйте изменить запрос или уточнить название.').waitFor()
  await input.fill('z')
  assert.equal(await results.count(), 0)

  // A blank inside the text goes percent-encoded as a URI component, not as "+".
  await input.fill(' dark souls ')
  await results.getByText('Пока ничего не нашли. Попробуйте изменить запрос или уточнить название.').waitFor()
  assert.equal(searches().at(-1), '?query=dark%20souls')
})
