// The about page and the eight hub pages in Chromium against the built client:
// the about page's referral capture, its way in from the landing page, its
// layout at its widths and under reduced motion; the hub pages for a visitor,
// their blocks, that nothing on them reacts to a click, and their narrow
// layout. Screenshots go to build/test-artifacts/.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { open, waitForPath, routeTo } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { repoRoot } from './lib/paths.mjs'

const artifacts = join(repoRoot, 'build/test-artifacts')
const suite = pageSuite()
const { world, readUntil } = suite
const newPage = options => world.page(options)
mkdirSync(artifacts, { recursive: true })

// Requests that reached the fixture backend, the layout's analytics tag aside.
const backendCalls = () => suite.requests(r => !r.path.startsWith('/__analytics'))
const stored = page => page.evaluate(() => localStorage.getItem('nrvls_referral'))
const signInHref = page => page.getByRole('link', { name: 'Войти в Vud' }).getAttribute('href')

async function about(page, path = '/about') {
  await open(page, world.web.url, path)
  await page.getByTestId('about-page').waitFor()
}

test('about: the referral code rides in "Войти в Vud" and is stored; the head; no backend request', async () => {
  const page = await newPage()
  await about(page)
  assert.equal(await page.title(), 'Побольше о Zadivavuv — Личный уголок и Публичная зона | Норвалис')
  assert.equal(await page.getAttribute('meta[name="description"]', 'content'),
    'Подробно про две части Норвалис Хаба — твоё личное пространство геймера и живые публичные сообщества.')
  assert.equal(await page.locator('.left-bar-wrapper').count(), 0, 'no left bar')

  for (const [query, href, code] of [
    ['?ref=a%26b', '/account/auth?ref=a%26b', 'a&b'],
    ['?ref=%20abc%20', '/account/auth?ref=abc', 'abc'],
    ['?ref=', '/account/auth', 'earlier'],
    ['?ref=%20%20', '/account/auth', 'earlier'],
    ['?ref', '/account/auth', 'earlier'],
    ['?ref=a&ref=b', '/account/auth', 'earlier'],
    ['', '/account/auth', 'earlier'],
  ]) {
    await page.evaluate(() => localStorage.setItem('nrvls_referral', 'earlier'))
    const calls = backendCalls().length
    await about(page, `/about${query}`)
    assert.equal(await signInHref(page), href, query)
    assert.equal(await stored(page), code, query)
    assert.deepEqual(backendCalls().slice(calls).map(r => r.path), [], `${query}: no request`)
  }
})

test('about: from the foot of the landing page it opens at its top; both "На главную" lead back', async () => {
  const page = await newPage()
  await open(page, world.web.url, '/welcome')
  await page.getByTestId('welcome-page').waitFor()
  await page.evaluate(() => { const m = document.querySelector('.main-content'); m.scrollTop = m.scrollHeight })
  assert.ok(await page.evaluate(() => document.querySelector('.main-content').scrollTop) > 1000, 'scrolled down')
  await page.getByRole('link', { name: 'Хочу знать больше' }).click()
  await waitForPath(page, '/about')
  await page.getByTestId('about-page').waitFor()
  await page.waitForFunction(() => document.querySelector('.main-content').scrollTop === 0)

  const home = page.getByRole('link', { name: 'На главную' })
  assert.equal(await home.count(), 2)
  assert.deepEqual(await home.evaluateAll(links => links.map(a => a.getAttribute('href'))), ['/welcome', '/welcome'])
  await home.last().click()
  await waitForPath(page, '/welcome')
})

// Per zone, for each feature row: its number and whether the picture stands
// left of, right of or above the text; and the audience grid's column count.
const aboutLayout = page => page.evaluate(() => {
  const side = (row) => {
    const picture = row.querySelector('.feature-visual').getBoundingClientRect()
    const text = row.querySelector('.feature-text').getBoundingClientRect()
    if (picture.bottom <= text.top) return 'above'
    return picture.right <= text.left ? 'left' : picture.left >= text.right ? 'right' : 'overlap'
  }
  const zones = ['personal', 'public'].map(z => [...document.querySelectorAll(`[data-testid="zone-${z}"] .feature-row`)]
    .map(row => `${row.querySelector('.feature-number').textContent} ${side(row)}`))
  const columns = getComputedStyle(document.querySelector('[data-testid="audience-grid"]')).gridTemplateColumns.split(' ').length
  return { zones, columns, cards: document.querySelectorAll('.audience-card').length }
})

test('about: mirrored rows and three card columns when wide, pictures above and fewer columns at 900 and 768 px', async () => {
  const page = await newPage({ context: { viewport: { width: 1280, height: 900 } } })
  await about(page)
  const wide = ['01 left', '02 right', '03 left', '04 right', '05 left']
  assert.deepEqual(await aboutLayout(page), { zones: [wide, wide], columns: 3, cards: 9 })
  await page.screenshot({ path: join(artifacts, 'about-1280.png') })

  const above = ['01', '02', '03', '04', '05'].map(n => `${n} above`)
  for (const [width, columns] of [[900, 2], [768, 1]]) {
    await page.setViewportSize({ width, height: 900 })
    assert.deepEqual(await aboutLayout(page), { zones: [above, above], columns, cards: 9 }, `${width} px`)
    await page.evaluate(() => document.querySelector('[data-testid="zone-personal"]').scrollIntoView())
    await page.screenshot({ path: join(artifacts, `about-${width}.png`) })
  }
})

test('about: the reveal staggers its blocks; under reduced motion every one shows at once, without transition', async () => {
  const page = await newPage()
  await about(page)
  const delays = await page.evaluate(() => [...document.querySelectorAll('.reveal')].map(e => e.style.getPropertyValue('--reveal-delay') || '0s'))
  const rows = ['0s', '0.05s', '0.1s', '0.15s', '0.2s']
  assert.deepEqual(delays, ['0s', ...rows, '0s', ...rows, ...[0, 4, 8, 12, 16, 20, 24, 28, 32].map(n => `${n / 100}s`)])

  const still = await newPage({ context: { reducedMotion: 'reduce' } })
  await about(still)
  const shown = await still.evaluate(() => [...document.querySelectorAll('.reveal')].map((e) => {
    const style = getComputedStyle(e)
    return `${e.classList.contains('revealed')} ${style.opacity} ${style.transform} ${style.transitionDuration.split(', ').every(d => d === '0s')}`
  }))
  assert.equal(shown.length, 21)
  assert.deepEqual([...new Set(shown)], ['true 1 none true'])
})

// The offset of the layout's scrolling region, once it reaches `expected` or
// stays the same for 30 looks.
function regionOffset(page, expected) {
  let last = -1
  let still = 0
  return readUntil(() => page.evaluate(() => document.querySelector('.main-content').scrollTop), (top) => {
    still = top === last ? still + 1 : 0
    last = top
    return top === expected || still > 30
  })
}
const scrollRegion = (page, top) => page.evaluate((t) => {
  const region = document.querySelector('.main-content')
  region.scrollTop = t
  return region.scrollTop
}, top)

test('pages open at the top of the layout\'s region; back and forward return to where the visitor was', async () => {
  const page = await newPage({ context: { viewport: { width: 1280, height: 700 } } })
  await about(page)
  const foot = await scrollRegion(page, 1e6)
  assert.ok(foot > 1000, 'the about page scrolled to its foot')
  await page.getByRole('link', { name: 'На главную' }).last().click()
  await page.getByTestId('welcome-page').waitFor()
  assert.equal(await regionOffset(page, 0), 0, '/welcome from the foot of /about')
  assert.equal(await scrollRegion(page, 1500), 1500)

  await page.goBack()
  await page.getByTestId('about-page').waitFor()
  assert.equal(await regionOffset(page, foot), foot, 'back on /about')
  await page.goForward()
  await page.getByTestId('welcome-page').waitFor()
  assert.equal(await regionOffset(page, 1500), 1500, 'forward on /welcome')

  await hub(page, '/players')
  assert.equal(await scrollRegion(page, 300), 300)
  await page.locator('.left-bar-wrapper').getByRole('link', { name: 'Активности' }).click()
  await waitForPath(page, '/activities')
  await page.locator('.page-header-title', { hasText: 'Активности' }).waitFor()
  assert.equal(await regionOffset(page, 0), 0, '/activities from the left bar')
  await page.goBack()
  await page.locator('.page-header-title', { hasText: 'Игроки' }).waitFor()
  assert.equal(await regionOffset(page, 300), 300, 'back on /players')
  await routeTo(page, '/players?tab=1')
  await page.waitForFunction(() => location.search === '?tab=1')
  assert.equal(await regionOffset(page, 0), 300, 'a change of query alone keeps the place')
})

const HUBS = [
  ['/players', 'Игроки'], ['/activities', 'Активности'], ['/communities', 'Сообщества'], ['/team-search', 'Ищем тиммейта'],
  ['/communication', 'Общение'], ['/genres-themes', 'Жанры и темы'], ['/news', 'Новости'], ['/guides', 'Помощь и прохождение'],
]

async function hub(page, path) {
  await open(page, world.web.url, path)
  await page.getByTestId('hub-page').waitFor()
}
const texts = locator => locator.evaluateAll(list => list.map(e => e.textContent.trim()))

test('/players for a visitor: no redirect, the left bar, its head and blocks in order', async () => {
  const page = await newPage()
  const calls = backendCalls().length
  await hub(page, '/players')
  assert.equal(new URL(page.url()).pathname, '/players')
  await page.locator('.left-bar-wrapper').waitFor()
  assert.equal(await page.title(), 'Игроки — Норвалис | Норвалис')
  assert.equal(await page.getAttribute('meta[name="description"]', 'content'),
    'Следите за прогрессом друзей, ищите напарников и отслеживайте собственные достижения в одном месте.')
  assert.deepEqual(await texts(page.locator('.hub-page h2')),
    ['В центре внимания', 'Что доступно уже сегодня', 'Что готовим дальше', 'Скоро появится', 'Быстрые действия'])
  assert.deepEqual(await texts(page.locator('.hub-spotlight__title')), ['Лидеры недели', 'Новые лица', 'Играем вместе'])
  assert.deepEqual(await texts(page.locator('.hub-section__badge')), ['дорожная карта'])
  assert.deepEqual(await texts(page.locator('.hub-item-card__tag')), ['в разработке', 'скоро'])
  assert.deepEqual(await texts(page.locator('.hub-timeline__status')), ['спринт', 'план'])
  const badged = page.locator('.hub-quick-links__item').filter({ has: page.locator('.hub-quick-links__badge') })
  assert.deepEqual(await texts(badged.locator('h3')), ['Заполнить свою карточку игрока'])
  assert.deepEqual(await texts(badged.locator('.hub-quick-links__badge')), ['рекомендуем'])
  assert.deepEqual(backendCalls().slice(calls).filter(r => r.path.startsWith('/api/')).map(r => r.path), [], 'a visitor sends nothing')
})

test('each hub path shows its own title, and a click on a card, quick link or timeline entry changes nothing', async () => {
  const page = await newPage()
  for (const [path, title] of HUBS) {
    await hub(page, path)
    assert.equal(await page.locator('.page-header-title').textContent(), title, path)
    assert.equal(await page.title(), `${title} — Норвалис | Норвалис`, path)
    assert.equal(await page.locator('.hub-page a, .hub-page button').count(), 0, path)
  }

  await hub(page, '/players')
  const before = await page.locator('[data-testid="hub-page"]').innerHTML()
  const targets = page.locator('.hub-spotlight__card, .hub-item-card, .hub-timeline__entry, .hub-quick-links__item')
  assert.equal(await targets.count(), 13)
  for (let i = 0; i < 13; i++) await targets.nth(i).click()
  assert.equal(new URL(page.url()).pathname + new URL(page.url()).search, '/players')
  assert.equal(await page.locator('[data-testid="hub-page"]').innerHTML(), before)
})

test('hub at 768 px: a section badge under its title, a timeline status on a line of its own', async () => {
  const page = await newPage({ context: { viewport: { width: 1280, height: 900 } } })
  await hub(page, '/players')
  // Where the badge and the status stand against the title they follow.
  const placement = () => page.evaluate(() => {
    const box = s => document.querySelector(s).getBoundingClientRect()
    const section = document.querySelectorAll('[data-testid="hub-block-section"]')[1]
    const title = section.querySelector('.hub-section__title').getBoundingClientRect()
    const badge = section.querySelector('.hub-section__badge').getBoundingClientRect()
    const entryTitle = box('.hub-timeline__title')
    const status = box('.hub-timeline__status')
    return {
      badge: badge.top >= title.bottom ? 'below' : badge.left >= title.right ? 'beside' : 'other',
      status: status.top >= entryTitle.bottom ? 'below' : status.left >= entryTitle.right ? 'beside' : 'other',
      statusIndent: Math.round(status.left - box('.hub-timeline__marker').left),
    }
  })
  const wide = await placement()
  assert.deepEqual([wide.badge, wide.status], ['beside', 'beside'])
  await page.screenshot({ path: join(artifacts, 'hub-players-1280.png') })

  await page.setViewportSize({ width: 768, height: 900 })
  assert.deepEqual(await placement(), { badge: 'below', status: 'below', statusIndent: 24 })
  await page.locator('[data-testid="hub-timeline"]').scrollIntoViewIfNeeded()
  await page.screenshot({ path: join(artifacts, 'hub-players-768.png') })
})

test('hub on a phone: a quick link\'s label stands clear of its title, and its text takes the item\'s width', async () => {
  const page = await newPage({ context: { viewport: { width: 390, height: 844 } } })
  await hub(page, '/players')
  const item = await page.evaluate(() => {
    const link = [...document.querySelectorAll('.hub-quick-links__item')].find(i => i.querySelector('.hub-quick-links__badge'))
    const badge = link.querySelector('.hub-quick-links__badge').getBoundingClientRect()
    const range = document.createRange()
    range.selectNodeContents(link.querySelector('h3'))
    // Distance from the label to the nearest line of the title (below 0: over it).
    const gap = Math.min(...[...range.getClientRects()].map(line =>
      Math.max(badge.left - line.right, line.left - badge.right, badge.top - line.bottom, line.top - badge.bottom)))
    const padding = parseFloat(getComputedStyle(link).paddingLeft) + parseFloat(getComputedStyle(link).paddingRight)
    return { gap, text: Math.round(link.querySelector('.hub-quick-links__text').getBoundingClientRect().width), inner: Math.round(link.clientWidth - padding) }
  })
  assert.ok(item.gap >= 8, `the label stands ${item.gap} px from the title`)
  assert.equal(item.text, item.inner)
})
