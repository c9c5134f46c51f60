// The page of one achievement in Chromium against the built client and the
// fixture backend: its reads, titles, badges, the player's status and the
// share of players, and the refusal of an address without valid ids.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const apiReads = () => suite.requests(r => r.path.startsWith('/api/game/')).map(r => r.path)

async function signedInPage() {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  return page
}

async function openAchievement(page, path = '/games/7/achivements/view/15') {
  await open(page, world.web.url, path)
  await page.getByTestId('achievement-card').waitFor()
}

test('signed in: the four reads, both titles, the PlayStation grade, progress, the share and the page title', async () => {
  const page = await signedInPage()
  await openAchievement(page)
  const reads = apiReads()
  for (const path of ['/api/game/public/7', '/api/game/public/7/achievements/stats/', '/api/game/public/achievement/15/', '/api/game/public/achievement/15/comments/']) {
    assert.equal(reads.filter(p => p === path).length, 1, path)
  }
  const token = `Bearer ${world.fixture.state.tokens.regular}`
  const byPath = path => world.fixture.state.requests.find(r => r.path === path)
  assert.equal(byPath('/api/game/public/achievement/15/').headers.authorization, token)
  assert.equal(byPath('/api/game/public/achievement/15/comments/').headers['content-type'], 'application/json')
  assert.equal(byPath('/api/game/public/7').headers.authorization, undefined)

  assert.equal(await page.getByTestId('achievement-title').innerText(), 'Смотритель маяка / Lighthouse Keeper')
  assert.equal(await page.getByTestId('achievement-header-title').innerText(), 'Смотритель маяка / Lighthouse Keeper')
  assert.equal(await page.getByTestId('achievement-header-game').innerText(), 'Северный предел')
  const ps = page.getByTestId('ps-rarity')
  assert.equal(await ps.innerText(), 'Silver')
  assert.equal(await ps.getAttribute('title'), '23.4%')
  assert.equal(await ps.evaluate(el => getComputedStyle(el).color), 'rgb(192, 192, 192)')
  assert.equal(await page.getByTestId('xbox-rarity').innerText(), '30')
  assert.equal(await page.getByTestId('achievement-status-text').innerText(), 'Ваш прогресс: 78% (7/9)')
  // The game's own count of players wins over the achievement's.
  assert.equal(await page.getByTestId('achievement-site-stat').innerText(), 'Получили 15% игроков (18/120)')
  assert.deepEqual(await page.getByTestId('flag-tag').allInnerTexts(), ['Собирательное', 'Долгое', 'Сложное'])
  assert.equal(await page.title(), 'Достижение: Смотритель маяка / Lighthouse Keeper - Северный предел | Норвалис')
  await page.close()
})

test('a visitor sees the share of players but no status line; a failed game read drops only the game title', async () => {
  await world.fixture.control('fail', { path: '/api/game/public/7', status: 500 })
  const page = await world.page()
  await openAchievement(page)
  assert.equal(await page.getByTestId('achievement-status').count(), 0)
  assert.equal(await page.getByTestId('achievement-site-stat').innerText(), 'Получили 15% игроков (18/120)')
  assert.equal(await page.getByTestId('achievement-header-game').count(), 0)
  assert.equal(await page.title(), 'Достижение: Смотритель маяка / Lighthouse Keeper | Норвалис')
  await page.close()
})

for (const path of ['/games/0/achivements/view/15', '/games/abc/achivements/view/15', '/games/7/achivements/view/0']) {
  test(`${path}: the error toast and no request`, async () => {
    const page = await world.page()
    await open(page, world.web.url, path)
    await page.locator('.p-toast-message-error').getByText('Не удалось загрузить достижение').waitFor()
    assert.equal(await page.locator('.p-toast-summary').first().innerText(), 'Ошибка')
    assert.deepEqual(apiReads(), [])
    assert.equal(await page.getByTestId('achievement-card').count(), 0)
    assert.equal(await page.getByTestId('achievement-header-title').innerText(), 'Loading...')
    await page.close()
  })
}

test('a failed achievement read leaves the content empty and raises no toast', async () => {
  await world.fixture.control('fail', { path: '/api/game/public/achievement/15/', status: 500 })
  const page = await world.page()
  await open(page, world.web.url, '/games/7/achivements/view/15')
  await page.getByTestId('achievement-header-game').waitFor()
  assert.equal(await page.getByTestId('achievement-card').count(), 0)
  assert.equal(await page.locator('.p-toast-message').count(), 0)
  assert.equal(await page.title(), 'Достижение | Норвалис')
  await page.close()
})

// The alternative text cut to the picture's square ("Смот", "Achie") is what
// a failed picture would show; the client's own stands in its place.
test('achievement pictures that fail to load give way to the client\'s "no image" picture: the page\'s header and card, the list\'s rows', async () => {
  const page = await signedInPage()
  await page.route('**/media/achievements/**', route => route.abort())
  const cases = [
    // [address, the pictures there]
    ['/games/7/achivements/view/15', '[data-testid="achievement-header-picture"], [data-testid="achievement-picture"]'],
    ['/games/7/achivements/steam', '[data-testid="achievement-card"] img'],
  ]
  for (const [path, pictures] of cases) {
    await open(page, world.web.url, path)
    await page.locator(pictures).first().waitFor()
    // Those in the window: the rows' pictures load as they come into view.
    const drawn = await page.waitForFunction((selector) => {
      const shown = [...document.querySelectorAll(selector)].filter((img) => {
        const r = img.getBoundingClientRect()
        return r.bottom > 0 && r.top < innerHeight
      })
      return shown.length > 1 && shown.every(img => img.complete && img.naturalWidth > 0) && shown.map(img => new URL(img.src).pathname)
    }, pictures)
    const addresses = await drawn.jsonValue()
    assert.deepEqual([...new Set(addresses)], ['/img/no_image.png'], path)
  }
  await page.close()
})
