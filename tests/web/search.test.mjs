// The global search box against the fixture's game search, in Chromium.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, until } = suite

const SEARCH = '/api/game/search/'
const searches = () => suite.requests(r => r.path === SEARCH && r.method === 'GET')
const sleep = ms => new Promise(r => setTimeout(r, ms))
const box = page => page.getByTestId('global-search-input')
const panel = page => page.getByTestId('global-search-panel')
const hitTitles = page => page.locator('.global-search__title').allInnerTexts()

// /404 carries the left bar, and with it the search box, for visitors too.
// `clock`: the page's timers on Playwright's clock, which runs as the real
// one until paused.
async function visitor(path = '/404', { clock = false } = {}) {
  await suite.reset()
  const page = await world.page()
  if (clock) await page.clock.install()
  await open(page, world.web.url, path)
  return page
}

async function waitForSearches(n) {
  await until(() => searches().length >= n, `${n} searches`)
  assert.equal(searches().length, n)
}

test('one character asks nothing; "hal" typed quickly sends one request, shown with its kinds', async () => {
  const page = await visitor('/404', { clock: true })
  // Quickly means on the page's clock: a loaded machine stretches real keys apart.
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  await box(page).click()
  assert.equal(await panel(page).innerText(), 'Введите название игры или достижения, которое хотите найти')
  await box(page).pressSequentially('h')
  assert.equal(await panel(page).innerText(), 'Продолжайте ввод — поиск начнется после 2 символов')
  await page.clock.runFor(600)
  assert.equal(searches().length, 0)

  await box(page).pressSequentially('a')
  await page.clock.runFor(60)
  await box(page).pressSequentially('l')
  await page.clock.runFor(299)
  assert.equal(searches().length, 0, 'not before the pause')
  await page.clock.runFor(1)
  await page.getByTestId('global-search-hit').first().waitFor()
  await page.clock.runFor(5_000)
  assert.deepEqual(searches().map(r => r.query), ['?query=hal'])
  assert.equal(searches()[0].headers.authorization, undefined, 'a visitor sends no token')
  const lines = await page.getByTestId('global-search-hit').allInnerTexts()
  assert.deepEqual(lines.map(l => l.replace(/\s*\n\s*/g, ' | ')), [
    'Half-Life | Игра', 'Halo Infinite | Игра', 'Halfway There | Достижение • Portal',
  ])
  await page.close()
})

test('surrounding spaces are neither sent nor counted', async () => {
  const page = await visitor()
  await box(page).fill('  h ')
  await sleep(450)
  assert.equal(searches().length, 0)
  await box(page).fill('  ha  ')
  await waitForSearches(1)
  assert.equal(searches()[0].query, '?query=ha')
  await page.close()
})

test('a newer request cancels the older one, whose late reply never replaces the newer hits', async () => {
  const page = await visitor()
  await world.fixture.control('search-slow', { query: 'hal', ms: 1500 })
  const aborted = []
  page.on('requestfailed', (r) => { if (r.url().includes(SEARCH)) aborted.push(new URL(r.url()).search) })
  await box(page).click()
  await box(page).pressSequentially('hal')
  await waitForSearches(1)
  assert.equal((await panel(page).innerText()).trim(), 'Ищем...')
  await box(page).pressSequentially('o')
  await waitForSearches(2)
  await page.getByTestId('global-search-hit').first().waitFor()
  assert.deepEqual(await hitTitles(page), ['Halo Infinite'])
  await sleep(1700) // past the older reply
  assert.deepEqual(await hitTitles(page), ['Halo Infinite'])
  await until(() => aborted.length > 0, 'the older request\'s end')
  assert.deepEqual(aborted, ['?query=hal'])
  assert.equal(await page.locator('.global-search__error').count(), 0)
  await page.close()
})

test('choosing a hit opens its page, empties the box and closes the panel', async () => {
  const page = await visitor()
  // A game the fixture knows, so that its page (with the left bar) opens.
  await world.fixture.control('search-hits', { results: [{ type: 'game', id: 7, url: '/games/7', image: '', title: 'Северный предел' }] })
  await box(page).click()
  await box(page).pressSequentially('сев')
  await page.getByText('Северный предел').first().click()
  await waitForPath(page, '/games/7')
  assert.equal(await box(page).inputValue(), '')
  await panel(page).waitFor({ state: 'detached' })
  await page.close()
})

test('a hit whose url is not a path of the client does not take the page away', async () => {
  for (const url of ['//evil.example', 'https://evil.example', '/\\evil.example', 'javascript:alert(1)']) {
    const page = await visitor()
    await world.fixture.control('search-hits', { results: [{ type: 'game', id: 9, url, image: '', title: 'Приманка' }] })
    await box(page).click()
    await box(page).pressSequentially('пр')
    assert.equal(await page.getByTestId('global-search-hit').getAttribute('href'), null, url)
    await page.getByText('Приманка').click()
    await panel(page).waitFor({ state: 'detached' })
    await sleep(300)
    assert.equal(page.url(), `${world.web.url}/404`, url)
    assert.equal(await box(page).inputValue(), '')
    await page.close()
  }
})

test('a failed search shows its text until the next keystroke; a reply without results shows nothing found', async () => {
  const page = await visitor()
  await world.fixture.control('fail', { path: SEARCH, status: 500, times: 1 })
  await box(page).click()
  await box(page).pressSequentially('hal')
  await page.getByText('Не удалось выполнить поиск').waitFor()
  const color = await page.locator('.global-search__error').evaluate(e => getComputedStyle(e).color)
  assert.equal(color, 'rgb(239, 68, 68)')
  await world.fixture.control('search-hits', { detail: 'no list here' })
  await box(page).pressSequentially('f')
  assert.equal(await page.getByText('Не удалось выполнить поиск').count(), 0)
  await page.getByText('Ничего не нашли. Попробуйте изменить запрос.').waitFor()
  await box(page).fill('')
  assert.equal(await panel(page).innerText(), 'Введите название игры или достижения, которое хотите найти')
  await page.close()
})

test('a signed-in search carries the bearer token', async () => {
  await suite.reset()
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/user/dashboard')
  await box(page).click()
  await box(page).pressSequentially('hal')
  await waitForSearches(1)
  assert.equal(searches()[0].headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)
  await page.close()
})

test('Esc closes the panel and keeps the text and the caret; the clear button empties it and keeps the focus', async () => {
  const page = await visitor()
  await box(page).click()
  await box(page).pressSequentially('hal')
  await page.getByTestId('global-search-hit').first().waitFor()
  await box(page).press('Escape')
  await panel(page).waitFor({ state: 'detached' })
  assert.equal(await box(page).inputValue(), 'hal')
  assert.equal(await box(page).evaluate(e => document.activeElement === e), true)

  await box(page).click()
  await page.getByTestId('global-search-clear').click()
  assert.equal(await box(page).inputValue(), '')
  assert.equal(await box(page).evaluate(e => document.activeElement === e), true)
  assert.equal(await panel(page).innerText(), 'Введите название игры или достижения, которое хотите найти')
  assert.equal(await page.getByTestId('global-search-clear').count(), 0)
  await page.close()
})

test('a reply of 50,000 hits: the panel lists its first 20, in the reply\'s order, and the box goes on taking keys', async () => {
  const page = await visitor()
  const hits = Array.from({ length: 50_000 }, (_, i) => ({ type: i % 2 ? 'achievement' : 'game', id: i, url: `/games/${i}`, image: '', title: `Находка ${i}`, game_title: 'Игра' }))
  await world.fixture.control('search-hits', { results: hits })
  await box(page).click()
  await box(page).pressSequentially('на')
  await page.getByTestId('global-search-hit').first().waitFor()
  assert.deepEqual(await hitTitles(page), hits.slice(0, 20).map(h => h.title))
  assert.equal(await page.getByTestId('global-search-hit').nth(19).getAttribute('href'), '/games/19')
  await box(page).pressSequentially('х')
  assert.equal(await box(page).inputValue(), 'нах')
  await waitForSearches(2)
  await page.getByTestId('global-search-hit').first().waitFor()
  assert.equal(await page.getByTestId('global-search-hit').count(), 20)
  await page.close()
})
