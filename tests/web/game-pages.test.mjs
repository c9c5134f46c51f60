// Game pages in Chromium against the built client and the fixture backend:
// the frame and its header, the tabs, and the achievements list (the progress
// and notes tabs have files of their own).
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { open, seedSession, waitForPath, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { deploymentFile, repoRoot } from './lib/paths.mjs'

const suite = pageSuite()
const { world } = suite

const GAME = 'Северный предел'
const gameReads = () => suite.requests(r => r.path.startsWith('/api/game/') || r.path === '/api/account/user/')
  .map(r => r.path)

async function signedInPage(options) {
  const page = await world.page(options)
  await seedSession(page, world.fixture.state.tokens.regular)
  return page
}

const text = (page, selector) => page.locator(selector).innerText()
const topMargin = page => page.locator('[data-testid=game-layout-content]').evaluate(el => el.style.marginTop)
const cardTitles = page => page.locator('[data-testid=achievement-card] .achievement-card-name').allInnerTexts()

async function openList(page, path) {
  await open(page, world.web.url, path)
  await page.locator('[data-testid=achievements-counter]').waitFor()
}

test('/games/7: the skeleton, then the header with year, facts and genres, the feed card and the title', async () => {
  await world.fixture.control('delay', { path: '/api/game/public/7', hold: true })
  const page = await world.page()
  await page.goto(`${world.web.url}/games/7`)
  await page.locator('[data-testid=game-layout-loading] .p-skeleton').waitFor()
  assert.equal(await page.locator('[data-testid=game-header]').count(), 0)
  await world.fixture.control('release', { path: '/api/game/public/7' })
  await page.locator('[data-testid=game-header]').waitFor()

  assert.equal(await text(page, '.game-header-name'), GAME)
  assert.equal(await text(page, '.game-header-year'), '(2019)')
  const meta = await text(page, '[data-testid=game-meta]')
  for (const fact of ['Одиночная игра', 'можно играть вместе', '≈ 30 ч. на прохождение', '42 чел играют', '5 чел прошли']) {
    assert.ok(meta.includes(fact), `${fact} in ${meta}`)
  }
  assert.deepEqual(await page.locator('.game-genre').allInnerTexts(), ['Ролевая', 'Приключения'])
  assert.equal(await text(page, '[data-testid=main-game-content] h2'), 'Лента')
  assert.equal(await page.locator('[data-testid=main-game-content] .p-skeleton').count(), 50)
  await page.waitForLoadState('networkidle')
  assert.equal(await page.title(), `${GAME} — Лента | Норвалис`)
  assert.equal(await page.locator('meta[name=description]').getAttribute('content'), 'Обновления, обсуждения, новости и события по игре.')
  await page.close()
})

test('the four reads go one after another, the header beside them; a visitor sends no user-game read', async () => {
  const signed = await signedInPage()
  await open(signed, world.web.url, '/games/7')
  // The last of the four ends the chain, however slowly the machine runs it.
  await until(() => gameReads().includes('/api/game/public/7/achievements/stats/'), 'the statistics read')
  const reads = gameReads()
  // The layout checks the session with a user/ read of its own; the page's
  // own account read stands between the game read and the player record.
  assert.deepEqual(reads.filter(p => !p.endsWith('/header/') && p !== '/api/account/user/'), [
    '/api/game/public/7', '/api/game/account/user-game/7/', '/api/game/public/7/achievements/stats/',
  ])
  const gameRead = reads.indexOf('/api/game/public/7')
  assert.ok(reads.slice(gameRead + 1, reads.indexOf('/api/game/account/user-game/7/')).includes('/api/account/user/'))
  assert.ok(reads.indexOf('/api/game/public/7/header/') > 0)
  const header = world.fixture.state.requests.find(r => r.path.endsWith('/header/'))
  assert.equal(header.headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)
  await signed.close()

  await suite.reset()
  const visitor = await world.page()
  await open(visitor, world.web.url, '/games/7')
  await until(() => gameReads().includes('/api/game/public/7/achievements/stats/'), 'the visitor\'s statistics read')
  assert.ok(!gameReads().some(p => p.includes('/account/user-game/')))
  assert.ok(gameReads().includes('/api/account/user/'))
  assert.equal(world.fixture.state.requests.find(r => r.path.endsWith('/header/')).headers.authorization, undefined)
  await visitor.close()
})

// A session that ends on a public page leaves the page standing: its reads
// that were out with the token are asked again as a visitor's, and draw what
// a visitor sees, never the ended session's answers.
const FACTS = ['Одиночная игра', 'можно играть вместе', '≈ 30 ч. на прохождение', '42 чел играют', '5 чел прошли']
for (const [path, held, seen] of [
  ['/games/7/achivements/steam', ['/api/game/public/7/header/', '/api/game/public/7/achievements/'], async (page) => {
    await page.locator('[data-testid=achievements-counter]').waitFor()
    assert.equal(await page.locator('[data-testid=achievements-state][data-state=loading]').count(), 0)
    assert.equal(await text(page, '[data-testid=achievements-subtitle]'), 'Все достижения: Steam')
    // A visitor's list: no records of the player's own.
    assert.deepEqual(await page.locator('.platform-button-progress').allInnerTexts(), ['--/18', '--/17', '--/18'])
  }],
  ['/games/7', ['/api/game/public/7/header/'], async (page) => {
    const meta = await page.locator('[data-testid=game-meta]').innerText()
    for (const fact of FACTS) assert.ok(meta.includes(fact), `${fact} in ${meta}`)
    assert.deepEqual(await page.locator('.game-genre').allInnerTexts(), ['Ролевая', 'Приключения'])
  }],
]) {
  test(`${path}: the account read refused while the page's reads are out; released, they show what a visitor sees`, async () => {
    const ACCOUNT = '/api/account/user/'
    const token = `Bearer ${world.fixture.state.tokens.regular}`
    await world.fixture.control('fail', { method: 'GET', path: ACCOUNT, status: 401 })
    for (const read of [ACCOUNT, ...held]) await world.fixture.control('delay', { path: read, hold: true })
    const page = await signedInPage()
    await page.goto(`${world.web.url}${path}`)
    const reads = (read, authorization) => suite.sent('GET', read).filter(r => r.headers.authorization === authorization)
    // The layout's session check and the page's own account read are out
    // beside the page's reads.
    await until(() => reads(ACCOUNT, token).length >= 2 && held.every(read => reads(read, token).length === 1), 'the reads with the token')
    await world.fixture.control('release', { path: ACCOUNT })
    await until(() => page.evaluate(() => JSON.parse(localStorage.getItem('auth') ?? 'null')?.accessToken === null), 'the end of the session')
    await until(() => held.every(read => reads(read, undefined).length === 1), 'the reads asked again without the token')
    for (const read of held) await world.fixture.control('release', { path: read })

    await page.locator('[data-testid=game-header]').waitFor()
    await until(async () => await page.locator('.game-header-year').count() === 1, 'the year in the header')
    assert.equal(await text(page, '.game-header-name'), GAME)
    assert.equal(await text(page, '.game-header-year'), '(2019)')
    await seen(page)
    assert.equal(new URL(page.url()).pathname, path)
    assert.equal(await page.getByText('Войти через Норвалис').count(), 0)
    await page.close()
  })
}

for (const [name, path, setup] of [
  ['an unknown game', '/games/999', null],
  ['a game read that fails with 500', '/games/7', { path: '/api/game/public/7', status: 500 }],
  ['a game read without an answer', '/games/7', { path: '/api/game/public/7', status: 0 }],
]) {
  test(`${name}: the 404 error page, and the remaining reads are still sent`, async () => {
    if (setup) await world.fixture.control('fail', setup)
    const page = await signedInPage()
    await open(page, world.web.url, path)
    await page.getByText('404 Ошибка').waitFor()
    await page.getByText('Упс.. такой страницы у нас нет').waitFor()
    const id = path.split('/')[2]
    await until(() => gameReads().includes(`/api/game/public/${id}/achievements/stats/`), 'the statistics read')
    // The layout's own session check also reads user/ when it was drawn
    // before the game read failed; the page's own account read stands between
    // the game read and the player record either way.
    const reads = gameReads()
    assert.deepEqual(reads.filter(p => p !== '/api/account/user/'), [
      `/api/game/public/${id}`, `/api/game/account/user-game/${id}/`, `/api/game/public/${id}/achievements/stats/`,
    ])
    assert.ok(reads.slice(1, reads.indexOf(`/api/game/account/user-game/${id}/`)).includes('/api/account/user/'), reads.join(' '))
    assert.ok(reads.filter(p => p === '/api/account/user/').length <= 2, reads.join(' '))
    await page.close()
  })
}

for (const [label, width, expanded, collapsed] of [['desktop', 1280, '465px', '75px'], ['769 px', 769, '465px', '75px'], ['768 px', 768, '490px', '100px']]) {
  test(`${label}: one pixel of scrolling collapses the header for good (${expanded} → ${collapsed})`, async () => {
    const page = await world.page()
    await page.setViewportSize({ width, height: 800 })
    await open(page, world.web.url, '/games/7')
    const header = page.locator('[data-testid=game-header]')
    assert.equal(await header.getAttribute('data-collapse-stage'), '0')
    assert.equal(await topMargin(page), expanded)
    await page.locator('.main-content').evaluate((el) => { el.scrollTop = 1 })
    await page.waitForFunction(() => document.querySelector('[data-testid=game-header]').dataset.collapseStage === '2')
    assert.equal(await topMargin(page), collapsed)
    assert.equal(await page.locator('[data-testid=game-meta]').count(), 0)
    assert.equal(await page.locator('[data-testid=game-genres-bar]').count(), 0)
    // The feed fills no footer: the header has no footer place.
    assert.equal(await page.locator('.game-header-footer').count(), 0)
    await page.locator('.main-content').evaluate((el) => { el.scrollTop = 0 })
    await page.waitForTimeout(150)
    assert.equal(await header.getAttribute('data-collapse-stage'), '2')
    assert.equal(await topMargin(page), collapsed)
    await page.close()
  })
}

// The left bar's code held until the header has its read's answer: the header
// is made and mounted while the page still waits for that code, outside the
// document; its first scroll there collapses it as well.
test('a header mounted before the page is in the document collapses on the first scroll too', async () => {
  const page = await world.page()
  await page.route('**/_nuxt/*.js', async (route) => {
    const response = await route.fetch()
    const body = await response.text()
    if (body.includes('night-switch')) await until(() => world.fixture.state.requests.some(r => r.path === '/media/games/7/cover.jpg'), 'the header\'s cover')
    await route.fulfill({ response, body })
  })
  await open(page, world.web.url, '/games/7')
  await page.locator('.main-content').evaluate((el) => { el.scrollTop = 1 })
  await page.waitForFunction(() => document.querySelector('[data-testid=game-header]').dataset.collapseStage === '2')
  await page.close()
})

test('resizing across 768 px changes the content margin at once', async () => {
  const page = await world.page()
  await open(page, world.web.url, '/games/7')
  assert.equal(await topMargin(page), '465px')
  await page.setViewportSize({ width: 700, height: 800 })
  await page.waitForFunction(() => document.querySelector('[data-testid=game-layout-content]').style.marginTop === '490px')
  await page.setViewportSize({ width: 1000, height: 800 })
  await page.waitForFunction(() => document.querySelector('[data-testid=game-layout-content]').style.marginTop === '465px')
  await page.close()
})

test('a header read that fails: the game record alone, no year, facts or genres; scrolling before it answers counts', async () => {
  await world.fixture.control('fail', { path: '/api/game/public/7/header/', status: 500 })
  await world.fixture.control('delay', { path: '/api/game/public/7/header/', hold: true })
  const page = await world.page()
  await page.goto(`${world.web.url}/games/7`)
  await page.locator('[data-testid=game-header]').waitFor()
  await page.locator('.main-content').evaluate((el) => { el.scrollTop = 5 })
  await page.waitForTimeout(200)
  // The header watches the region only once its read has failed or answered.
  assert.equal(await page.locator('[data-testid=game-header]').getAttribute('data-collapse-stage'), '0')
  await world.fixture.control('release', { path: '/api/game/public/7/header/' })
  await page.waitForFunction(() => document.querySelector('[data-testid=game-header]').dataset.collapseStage === '2')
  assert.equal(await text(page, '.game-header-name'), GAME)
  assert.equal(await page.locator('.game-header-year').count(), 0)
  assert.equal(await page.locator('.game-header-cover').count(), 0)
  assert.match(await page.locator('.game-header-picture').getAttribute('src'), /\/media\/games\/7\/wide\.jpg$/)
  await page.close()
})

for (const [path, picture] of [['/games/7', /\/media\/games\/7\/wide\.jpg$/], ['/games/8', null]]) {
  test(`${path}: the background is ${picture ? 'the wide picture' : 'the animated gradient'}`, async () => {
    const page = await world.page()
    await open(page, world.web.url, path)
    if (picture) {
      assert.match(await page.locator('.game-header-picture').getAttribute('src'), picture)
      assert.equal(await page.locator('[data-testid=game-header-gradient]').count(), 0)
    } else {
      assert.equal(await page.locator('.game-header-picture').count(), 0)
      assert.equal(await page.locator('[data-testid=game-header-gradient]').count(), 1)
      // An empty genre list draws no bar.
      assert.equal(await page.locator('[data-testid=game-genres-bar]').count(), 0)
    }
    assert.equal(await page.locator('video').count(), 0)
    await page.close()
  })
}

test('the bug button opens the support dialog with its prefill', async () => {
  const page = await signedInPage()
  await open(page, world.web.url, '/games/7')
  await page.getByRole('button', { name: 'Сообщить об ошибке' }).click()
  const form = page.getByTestId('support-create')
  await form.waitFor()
  assert.equal(await page.getByTestId('support-subject').inputValue(), `Баг в игре: ${GAME}`)
  assert.equal(await page.getByTestId('support-message').inputValue(), `Игра: ${GAME} (ID 7)\n\nОписание проблемы:\n`)
  await page.close()
})

const tabs = [
  ['/games/7/about-the-game', 'Об игре', `${GAME} — Об игре`, false],
  ['/games/7/content-and-news', 'Контент и новости', GAME, false],
  ['/games/7/walkthrough', 'Прохождение', `${GAME} — Прохождение`, false],
  ['/games/7/community', 'Лента сообщества', `${GAME} — Сообщество`, true],
  ['/games/7/community/coop', 'Кооператив', `${GAME} — Кооператив`, true],
  ['/games/7/community/topics', 'Форумы', `${GAME} — Форумы`, true],
  ['/games/7/community/talks', 'Беседки', `${GAME} — Беседки`, true],
  ['/games/7/community/events', 'События', `${GAME} — События`, true],
  ['/games/7/community/tournaments', 'Турниры', `${GAME} — Турниры`, true],
]

test('placeholder tabs: heading, the game record as text, the community title, and each tab reads anew', async () => {
  const page = await world.page()
  for (const [path, heading, title, community] of tabs) {
    await suite.reset()
    await open(page, world.web.url, path)
    assert.equal(await text(page, '[data-testid=main-game-content] h2'), heading, path)
    const body = await text(page, '[data-testid=main-game-content]')
    assert.ok(body.includes('"developer":"Студия Полынь"'), body)
    assert.equal(await text(page, '.game-header-name'), community ? `Сообщество ${GAME} (2019)` : GAME)
    assert.equal(await page.locator('.game-header-year').count(), community ? 0 : 1)
    assert.equal(await page.title(), `${title} | Норвалис`)
    assert.equal(gameReads().filter(p => p === '/api/game/public/7').length, 1, path)
  }
  await page.close()
})

test('achievements: no slug, nothing stored, latest unlock on Xbox: replaced by /xbox, the list read once', async () => {
  const page = await signedInPage()
  await open(page, world.web.url, '/games/7')
  const before = await page.evaluate(() => history.length)
  await page.goto(`${world.web.url}/games/7/achivements`)
  await waitForPath(page, '/games/7/achivements/xbox')
  await page.locator('[data-testid=achievements-counter]').waitFor()
  assert.equal(await text(page, '[data-testid=achievements-subtitle]'), 'Все достижения: Xbox')
  // The corrected address keeps the page that chose it: nothing is read again.
  const listReads = () => gameReads().filter(p => p === '/api/game/public/7/achievements/').length
  await page.waitForLoadState('networkidle')
  assert.equal(listReads(), 1)
  assert.equal(await page.evaluate(() => history.length), before + 1)
  assert.equal(await page.evaluate(() => sessionStorage.getItem('last-platform-7')), '2')
  assert.equal(await page.title(), `${GAME} — Достижения Xbox | Норвалис`)
  assert.equal(await page.locator('meta[name=description]').getAttribute('content'),
    `Полный список достижений и прогресса по игре ${GAME} на платформе Xbox.`)
  assert.equal(await page.locator('meta[property="og:description"]').getAttribute('content'),
    `Полный список достижений и прогресса по игре ${GAME} на платформе Xbox.`)
  assert.equal(await page.locator('meta[property="og:title"]').getAttribute('content'), `${GAME} — Достижения Xbox`)
  await page.close()
})

test('achievements opened from a dashboard card: every read of the page goes once', async () => {
  await world.fixture.control('strips', { 'recent-games/': [{ id: 7007, game_id: 7, title: GAME, image: '', latest_played: '1970-01-01', total_hours: 1 }] })
  const page = await signedInPage()
  await open(page, world.web.url, '/user/dashboard')
  const link = page.locator('[data-strip="RecentGames"] a[aria-label="Достижения"]').first()
  await link.waitFor()
  await page.waitForLoadState('networkidle')
  const since = world.fixture.state.requests.length
  const reads = () => world.fixture.state.requests.slice(since).map(r => `${r.method} ${r.path}`).filter(r => r.includes(' /api/'))
  await link.click()
  await waitForPath(page, '/games/7/achivements/xbox')
  await page.locator('[data-testid=achievements-counter]').waitFor()
  // A page built again would send its counts only after its own game read:
  // by then every read of a second build but the plans' has been sent.
  const last = ['GET /api/game/public/7/achievements/stats/', 'POST /api/account/game-details/']
  await until(() => last.every(r => reads().includes(r)), 'the counts and the plans')
  const counted = {}
  for (const r of reads()) counted[r] = (counted[r] ?? 0) + 1
  assert.deepEqual(counted, {
    'GET /api/game/public/7': 1,
    'GET /api/account/user/': 1,
    'GET /api/game/public/7/achievements/': 1,
    'GET /api/game/public/7/header/': 1,
    'GET /api/game/account/user-game/7/': 1,
    'POST /api/account/game-details/': 1,
    'GET /api/game/public/7/achievements/stats/': 1,
  })
  assert.equal(await text(page, '[data-testid=achievements-subtitle]'), 'Все достижения: Xbox')
})

for (const [name, path, stored, address, platform] of [
  ['STEAM in capitals selects Steam and keeps the address', '/games/7/achivements/STEAM', null, '/games/7/achivements/STEAM', 'Steam'],
  ['an unknown slug is corrected by the latest unlock', '/games/7/achivements/switch', null, '/games/7/achivements/xbox', 'Xbox'],
  ['an unknown slug with a stored platform takes the stored one', '/games/7/achivements/switch', '3', '/games/7/achivements/playstation', 'PlayStation'],
  ['a stored platform the list no longer has is ignored', '/games/7/achivements', '99', '/games/7/achivements/xbox', 'Xbox'],
  ['a slug ignores the stored platform', '/games/7/achivements/steam', '3', '/games/7/achivements/steam', 'Steam'],
]) {
  test(`achievements: ${name}`, async () => {
    const page = await signedInPage()
    if (stored) await page.addInitScript((v) => { if (!sessionStorage.getItem('last-platform-7')) sessionStorage.setItem('last-platform-7', v) }, stored)
    await page.goto(`${world.web.url}${path}`)
    await waitForPath(page, address)
    await page.locator('[data-testid=achievements-counter]').waitFor()
    assert.equal(await text(page, '[data-testid=achievements-subtitle]'), `Все достижения: ${platform}`)
    await page.close()
  })
}

test('achievements: a visitor has no unlocks: the first platform, "--/" buttons, and a disabled "achieved" chip', async () => {
  const page = await world.page()
  await page.goto(`${world.web.url}/games/7/achivements`)
  await waitForPath(page, '/games/7/achivements/steam')
  await page.locator('[data-testid=achievements-counter]').waitFor()
  assert.deepEqual(await page.locator('.platform-button-progress').allInnerTexts(), ['--/18', '--/17', '--/18'])
  assert.ok(await page.locator('[data-testid=status-column] [data-filter=achieved]').isDisabled())
  assert.ok(!(await page.locator('[data-testid=status-column] [data-filter=unachieved]').isDisabled()))
  assert.equal(await page.locator('[data-testid=achievement-status]').count(), 0)
  assert.equal(await page.locator('[data-testid=platform-progress]').count(), 0)
  // A platform button of another slug moves to that platform's address.
  await page.locator('.platform-button').nth(1).click()
  await waitForPath(page, '/games/7/achivements/xbox')
  await page.locator('[data-testid=achievements-counter]').waitFor()
  assert.equal(await text(page, '[data-testid=achievements-subtitle]'), 'Все достижения: Xbox')
  assert.equal(await page.evaluate(() => sessionStorage.getItem('last-platform-7')), '2')
  await page.close()
})

test('achievements: chips, flags and search narrow the cards and the counter', async () => {
  const page = await signedInPage()
  await openList(page, '/games/7/achivements/steam')
  const counter = () => text(page, '[data-testid=achievements-counter]')
  const cards = () => page.locator('[data-testid=achievement-card]').count()
  assert.equal(await counter(), '18/18')

  const cases = [
    // [press, expected counter, status title, content title]
    ['[data-testid=status-column] [data-filter=achieved]', '5/18', 'Полученные', 'Все достижения'],
    ['[data-testid=status-column] [data-filter=achieved]', '18/18', 'Все', 'Все достижения'],
    ['[data-testid=status-column] [data-filter=unachieved]', '13/18', 'Не полученные', 'Все достижения'],
    ['[data-testid=content-column] [data-filter=dlc]', '5/18', 'Все', 'Только DLC'],
    ['[data-testid=content-column] [data-filter=base]', '13/18', 'Все', 'Только основа'],
    ['[data-testid=flag-panel] [data-flag=missable]', '2/18', 'Все', 'Все достижения'],
    ['[data-testid=flag-panel] [data-flag=missable]', '18/18', 'Все', 'Все достижения'],
  ]
  for (const [selector, expected, statusTitle, contentTitle] of cases) {
    await page.locator(selector).first().click()
    assert.equal(await counter(), expected, selector)
    assert.equal(await cards(), Number(expected.split('/')[0]), selector)
    assert.equal(await text(page, '[data-testid=status-column] .filter-column-title'), statusTitle)
    assert.equal(await text(page, '[data-testid=content-column] .filter-column-title'), contentTitle)
  }

  await page.locator('[data-testid=flag-panel] [data-flag=grind]').click()
  const search = page.locator('[data-testid=achievements-search]')
  await search.fill('  ВОЛК ')
  assert.equal(await counter(), '1/18')
  assert.deepEqual(await cardTitles(page), ['Тысяча волков / A Thousand Wolves'])
  await search.fill('нет такого')
  assert.equal(await counter(), '0/18')
  await page.getByText('По выбранным фильтрам ничего не найдено.').waitFor()
  // Flags of the achievement page alone get no button.
  assert.equal(await page.locator('[data-flag=next_playthrough]').count(), 0)
  await page.close()
})

test('achievements: a hidden locked achievement is masked until "Скрытые" is on, which survives a reload', async () => {
  const page = await signedInPage()
  // The outside file store, out of the tests' reach, serves a picture here:
  // one that failed would give way to the client's own.
  const hiddenPicture = JSON.parse(readFileSync(deploymentFile, 'utf8')).web.hiddenAchievementImageUrl
  await page.route(hiddenPicture, route => route.fulfill({ path: join(repoRoot, 'web/static/img/no_image.png') }))
  await openList(page, '/games/7/achivements/xbox')
  const search = page.locator('[data-testid=achievements-search]')
  await search.fill('voice from')
  assert.deepEqual(await cardTitles(page), ['Это скрытое достижение'])
  const card = page.locator('[data-testid=achievement-card]').first()
  assert.equal(await card.locator('.achievement-card-description').innerText(), 'оно скрыто во избежание спойлеров')
  await page.waitForFunction(() => document.querySelector('[data-testid=achievement-card] img').complete)
  assert.equal(await card.locator('img').getAttribute('src'), hiddenPicture)
  assert.equal(await card.locator('img').getAttribute('alt'), 'Achievement icon')
  assert.deepEqual(await card.locator('.achievement-tag').allInnerTexts(), ['Сюжетные'])

  await page.getByText('Скрытые', { exact: true }).click()
  assert.deepEqual(await cardTitles(page), ['Голос из колодца / Voice from the Well'])
  await page.reload()
  await page.locator('[data-testid=achievements-search]').fill('voice from')
  assert.deepEqual(await cardTitles(page), ['Голос из колодца / Voice from the Well'])
  await page.close()
})

test('achievements: a secret the player has unlocked is never masked', async () => {
  const page = await signedInPage()
  await openList(page, '/games/7/achivements/steam')
  await page.locator('[data-testid=achievements-search]').fill('колодца')
  assert.deepEqual(await cardTitles(page), ['Голос из колодца / Voice from the Well'])
  await page.close()
})

test('achievements: "Основная игра" first, then each add-on group under its own spelling', async () => {
  const page = await signedInPage()
  await openList(page, '/games/7/achivements/steam')
  const headings = await page.locator('[data-testid=achievements-group] h3').allInnerTexts()
  assert.deepEqual(headings, ['Основная игра', 'Каменный берег', 'Ледяная корона'])
  const counts = await page.locator('[data-testid=achievements-group] .achievements-group-count').allInnerTexts()
  assert.deepEqual(counts, ['13', '3', '2'])
  const untitled = page.locator('[data-testid=achievement-card][data-group="ледяная корона"] .achievement-card-name')
  assert.ok((await untitled.allInnerTexts()).includes('Без названия'))
  await page.close()
})

test('achievements: two owned PlayStation records; the second resets filter and search and keeps the address', async () => {
  const page = await signedInPage()
  await openList(page, '/games/7/achivements/playstation')
  const records = page.locator('.platform-button[data-kind=record]').filter({ hasText: 'PPSA04567_00' })
  await page.locator('[data-testid=status-column] [data-filter=achieved]').click()
  await page.locator('[data-testid=achievements-search]').fill('шаг')
  assert.equal(await text(page, '[data-testid=achievements-counter]'), '1/18')
  await records.click()
  assert.equal(await text(page, '[data-testid=achievements-counter]'), '18/18')
  assert.equal(await page.locator('[data-testid=achievements-search]').inputValue(), '')
  assert.equal(new URL(page.url()).pathname, '/games/7/achivements/playstation')
  assert.equal(await records.getAttribute('aria-pressed'), 'true')
  assert.deepEqual(await page.locator('.platform-button-label').allInnerTexts(), ['CUSA12345_00', 'PPSA04567_00'])
  await page.close()
})

for (const [name, path, setup, state, message] of [
  ['a game without achievements', '/games/8/achivements', null, 'empty', 'Достижения для этой игры пока не добавлены на Норвалис.'],
  ['a failed list', '/games/7/achivements/steam', { path: '/api/game/public/7/achievements/', status: 500 }, 'failed', 'Не удалось загрузить достижения. Попробуйте обновить страницу позже.'],
]) {
  test(`achievements: ${name} shows "${message}" and no header regions`, async () => {
    if (setup) await world.fixture.control('fail', setup)
    const page = await signedInPage()
    await open(page, world.web.url, path)
    const card = page.locator(`[data-testid=achievements-state][data-state=${state}]`)
    await card.waitFor()
    assert.equal((await card.innerText()).trim(), message)
    assert.equal(await page.locator('[data-testid=platform-box]').count(), 0)
    assert.equal(await page.locator('[data-testid=filter-panel]').count(), 0)
    assert.equal(await page.locator('[data-testid=achievements-subtitle]').count(), 0)
    // No second try of a failed list.
    assert.equal(gameReads().filter(p => p.endsWith('/achievements/')).length, 1)
    await page.close()
  })
}

test('achievements: while the list loads, the loading card and the skeletons', async () => {
  await world.fixture.control('delay', { path: '/api/game/public/7/achievements/', hold: true })
  const page = await signedInPage()
  await page.goto(`${world.web.url}/games/7/achivements/steam`)
  const card = page.locator('[data-testid=achievements-state][data-state=loading]')
  await card.waitFor()
  assert.equal((await card.innerText()).trim(), 'Загружаем данные по достижениям…')
  assert.equal(await page.locator('[data-testid=platform-box] .p-skeleton').count(), 4)
  assert.equal(await page.locator('[data-testid=filter-panel] .p-skeleton').count(), 3)
  await world.fixture.control('release', { path: '/api/game/public/7/achievements/' })
  await page.locator('[data-testid=achievements-counter]').waitFor()
  await page.close()
})

test('achievements: the collapsed header keeps the filter panel, compact, and drops the platform box and stats', async () => {
  const page = await signedInPage()
  await openList(page, '/games/7/achivements/steam')
  await page.locator('.main-content').evaluate((el) => { el.scrollTop = 1 })
  await page.waitForFunction(() => document.querySelector('[data-testid=game-header]').dataset.collapseStage === '2')
  assert.ok(await page.locator('[data-testid=filter-panel]').isVisible())
  // The empty footer the list fills is a place of the header, hidden while collapsed.
  assert.equal(await page.locator('.game-header-footer').count(), 1)
  assert.ok(!(await page.locator('.game-header-footer').isVisible()))
  assert.equal(await page.locator('[data-testid=filter-panel]').getAttribute('data-collapse-stage'), '2')
  assert.match(await page.locator('[data-testid=filter-panel]').getAttribute('class'), /compact/)
  assert.ok(!(await page.locator('[data-testid=platform-box]').isVisible()))
  assert.ok(!(await page.locator('[data-testid=stats-row]').isVisible()))
  await page.close()
})

test('achievements: the view address with one more segment goes to the achievement page', async () => {
  const page = await world.page()
  await page.goto(`${world.web.url}/games/7/achivements/view/15/extra`)
  await waitForPath(page, '/games/7/achivements/view/15')
  await page.close()
})
