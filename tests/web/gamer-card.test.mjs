// The gamer card page in Chromium against the fixture: the card's blocks from
// the account record, the public-page switch and its address, and the own
// history timeline with its pages, its switch and its event cards.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { BACKEND_DOWN } from './lib/backend-down.mjs'

const FRONT = 'https://norvalis.test'
const HISTORY = '/api/account/my-game-history/'
const PHONE = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1'

const suite = pageSuite({ settings: () => ({ frontUrl: FRONT }) })
const { world, sent: requests } = suite

async function openCard(user = {}, { wait = true, context } = {}) {
  await world.fixture.control('user', { user })
  const page = await world.page({ context })
  await seedSession(page, world.fixture.state.tokens.regular)
  if (wait) {
    await open(page, world.web.url, '/user/gamerCard')
    await page.locator('[data-testid=card-nickname]').waitFor({ state: 'attached' })
  }
  return page
}

const visibleText = async (page, testid) => {
  const at = page.locator(`[data-testid=${testid}]`)
  return (await at.count()) > 0 ? (await at.innerText()).trim() : null
}

test('the card: picture or letter, level badge, hours, platform tiles and trophies from the account record', async () => {
  const cases = [
    {
      user: {
        nickname: 'steamer', avatar_url: '', steam_img: 'https://cdn.test/steam.png', ps_img: 'https://cdn.test/ps.png',
        steam_id: '7656', xbox_id: 'gt', is_public: false,
        user_configs: { norvalis_level: 0, total_hours: 0, steam_level: 42, xbox_level: 12000, ps_bronze: 0, ps_silver: 0, ps_gold: 0, ps_platinum: 0, games_played: 7 },
      },
      picture: 'https://cdn.test/steam.png', letter: null, level: null, hours: null, tiles: ['42 lvl', '12000 G'], heading: true, trophies: null,
    },
    {
      user: {
        nickname: 'boxer', xbox_img: 'https://cdn.test/xbox.png', ps_img: 'https://cdn.test/ps.png', steam_id: '',
        user_configs: { norvalis_level: 5, total_hours: 120, steam_level: 3, ps_bronze: 4, ps_gold: 1 },
      },
      picture: 'https://cdn.test/xbox.png', letter: null, level: '5', hours: '120 часов наиграно', tiles: [], heading: true, trophies: ['4', '1'],
    },
    { user: { nickname: 'ёжик', user_configs: {} }, picture: null, letter: 'Ё', level: null, hours: null, tiles: [], heading: false, trophies: null },
    { user: { nickname: '', user_configs: {} }, picture: null, letter: 'A', level: null, hours: null, tiles: [], heading: false, trophies: null },
  ]
  for (const c of cases) {
    await suite.reset()
    const page = await openCard(c.user)
    await until(async () => (await visibleText(page, 'card-nickname')) === c.user.nickname, `the nickname ${c.user.nickname}`)
    const what = c.user.nickname
    assert.equal(await page.title(), 'Профиль игрока | Норвалис')
    const img = page.locator('[data-testid=card-avatar] img')
    assert.equal((await img.count()) > 0 ? await img.getAttribute('src') : null, c.picture, what)
    const letter = page.locator('[data-testid=card-avatar] .gamer-card-avatar-letter')
    assert.equal((await letter.count()) > 0 ? await letter.innerText() : null, c.letter, what)
    assert.equal(await visibleText(page, 'card-level'), c.level, what)
    assert.equal(await visibleText(page, 'card-hours'), c.hours, what)
    assert.equal(await page.locator('[data-testid=card-levels]').count(), c.heading ? 1 : 0, what)
    assert.deepEqual((await page.locator('[data-testid=card-levels] .icon-badge').allInnerTexts()).map(t => t.trim()), c.tiles, what)
    const trophies = page.locator('[data-testid=card-trophies]')
    assert.deepEqual((await trophies.count()) > 0 ? (await trophies.locator('.icon-badge').allInnerTexts()).map(t => t.trim()) : null, c.trophies, what)
    assert.equal(await page.locator('[data-counter=games_played] strong').innerText(), String(c.user.user_configs.games_played ?? 0))
    await page.close()
  }
})

test('the public switch: a save that never answers holds back no later flip; the latest answer decides', async () => {
  const page = await openCard({ nickname: 'player', is_public: false })
  const toggle = page.locator('[data-testid=public-switch]')
  const patches = () => requests('PATCH', '/api/account/user/').map(r => r.body)
  await until(async () => (await page.locator('[data-testid=card-nickname]').innerText()) === 'player', 'the record')
  // One stored flip first: the browser then knows the backend admits the request.
  await toggle.click()
  await until(() => world.fixture.state.users.regular.is_public === true, 'the first save')
  await world.fixture.control('delay', { method: 'PATCH', path: '/api/account/user/', requestBody: { is_public: false }, hold: true, times: 1 })
  for (let i = 0; i < 3; i += 1) await toggle.click()
  await until(() => patches().length === 4, 'three more saves while the first of them is held')
  assert.deepEqual(patches(), [{ is_public: true }, { is_public: false }, { is_public: true }, { is_public: false }])
  await until(() => world.fixture.state.users.regular.is_public === false, 'the latest save')
  assert.equal(await toggle.locator('input').isChecked(), false)

  // The latest fails while the held one is still out: back to the value last accepted, with the message.
  await world.fixture.control('fail', { method: 'PATCH', path: '/api/account/user/', status: 500, times: 1 })
  await toggle.click()
  await page.getByText('Не удалось сохранить. Попробуй ещё раз.').waitFor()
  assert.equal(await toggle.locator('input').isChecked(), false)
  await world.fixture.control('release', { path: '/api/account/user/' })
})

test('the public switch: one save per flip in order, a failed last save goes back with a message; the link and its copy', async () => {
  const page = await openCard({ nickname: 'a b/c', is_public: false })
  const context = page.context()
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: world.web.url })
  const toggle = page.locator('[data-testid=public-switch]')
  await until(async () => (await page.locator('[data-testid=card-nickname]').innerText()) === 'a b/c', 'the record')
  for (let i = 0; i < 3; i += 1) await toggle.click()
  await until(() => requests('PATCH', '/api/account/user/').length === 3, 'three saves')
  assert.deepEqual(requests('PATCH', '/api/account/user/').map(r => r.body), [{ is_public: true }, { is_public: false }, { is_public: true }])
  assert.equal(world.fixture.state.users.regular.is_public, true)

  // The label flips it too; the save is refused, so the switch returns to on.
  await world.fixture.control('fail', { method: 'PATCH', path: '/api/account/user/', status: 500, times: 1 })
  await page.getByText('Видна всем').click()
  await page.getByText('Не удалось сохранить. Попробуй ещё раз.').waitFor()
  assert.equal(await toggle.locator('input').isChecked(), true)
  await toggle.click()
  assert.equal(await page.getByText('Не удалось сохранить. Попробуй ещё раз.').count(), 0)

  const link = page.locator('[data-testid=public-page-link]')
  assert.deepEqual([await link.getAttribute('href'), await link.getAttribute('target'), await link.getAttribute('rel')],
    ['/gamers/a%20b%2Fc', '_blank', 'noopener noreferrer'])
  const copy = page.locator('[data-testid=copy-link]')
  assert.equal((await copy.innerText()).trim(), 'Копировать ссылку')
  await copy.click()
  await until(async () => (await copy.innerText()).trim() === 'Скопировано', 'the copied mark')
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${FRONT}/gamers/a%20b%2Fc`)

  const refused = await openCard({ nickname: 'player' })
  const alerts = []
  refused.on('dialog', async (d) => { alerts.push(d.message()); await d.accept() })
  await refused.evaluate(() => { navigator.clipboard.writeText = () => Promise.reject(new Error('denied')) })
  await refused.locator('[data-testid=copy-link]').click()
  await until(() => alerts.length === 1, 'the alert')
  assert.deepEqual(alerts, ['Не удалось скопировать ссылку.'])
  assert.equal((await refused.locator('[data-testid=copy-link]').innerText()).trim(), 'Копировать ссылку')
})

test('a record that cannot be read: the card says so, with no zeros, no switch and no page link; read again, it shows', async () => {
  for (const [kind, down] of BACKEND_DOWN) {
    await suite.reset()
    await world.fixture.control('user', { user: { nickname: 'player', is_public: true, user_configs: { games_played: 4 } } })
    const page = await world.page()
    await seedSession(page, world.fixture.state.tokens.regular)
    await world.fixture.control('down', down)
    await open(page, world.web.url, '/user/gamerCard')
    const failed = page.locator('[data-testid=card-failed]')
    await failed.waitFor()
    assert.deepEqual([await failed.locator('h2').innerText(), await failed.locator('p').innerText()],
      ['Не удалось загрузить карточку геймера', 'Попробуй обновить страницу'], kind)
    for (const shown of ['card-nickname', 'card-avatar', 'public-switch', 'public-page-link', 'copy-link']) {
      assert.equal(await page.locator(`[data-testid=${shown}]`).count(), 0, `${kind}: ${shown}`)
    }
    assert.equal(await page.locator('[data-counter]').count(), 0, kind)

    await world.fixture.control('up')
    await page.reload()
    await until(async () => (await visibleText(page, 'card-nickname')) === 'player', `${kind}: the record once the backend is back`)
    assert.equal(await failed.count(), 0, kind)
    assert.equal(await page.locator('[data-counter=games_played] strong').innerText(), '4', kind)
    assert.equal(await page.locator('[data-testid=public-switch] input').isChecked(), true, kind)
    assert.equal(await page.locator('[data-testid=public-page-link]').getAttribute('href'), '/gamers/player', kind)
    await page.close()
  }
})

const ev = (game_title, extra = {}) => ({ game_title, event_date: '2024-03-05T12:00:00', ...extra })
const cardTitles = page => page.locator('[data-panel=history] [data-testid=history-card] .history-card-title').allInnerTexts()

test('the history: asked for at entry on the card tab, pages 2 and 3 on "Показать ещё", a switch during a slow page', async () => {
  await world.fixture.control('my-game-history', { pages: [[ev('One')], [ev('Two')], [ev('Three')]] })
  await world.fixture.control('my-game-history', { advanced: true, pages: [[ev('Advanced one')], [ev('Advanced two')]] })
  const page = await openCard({ nickname: 'player' })
  assert.deepEqual(requests('GET', HISTORY).map(r => r.query), ['?page=1&is_advanced=false'])
  assert.equal(await page.locator('[data-panel=history]').isVisible(), false)

  await page.locator('.custom-tab-button', { hasText: 'Твоя история' }).click()
  await page.locator('[data-panel=history] [data-testid=history-card]').first().waitFor()
  assert.equal(requests('GET', HISTORY).length, 1)
  const more = page.locator('[data-testid=history-more]')
  await more.click()
  await until(async () => (await cardTitles(page)).length === 2, 'page 2')
  await more.click()
  await until(async () => (await cardTitles(page)).length === 3, 'page 3')
  assert.deepEqual(await cardTitles(page), ['One', 'Two', 'Three'])
  assert.equal(await more.count(), 0)
  // Another tab and back: the pages stay, nothing is asked again.
  await page.locator('.custom-tab-button', { hasText: 'Карточка Геймера' }).click()
  await page.locator('.custom-tab-button', { hasText: 'Твоя история' }).click()
  assert.deepEqual(await cardTitles(page), ['One', 'Two', 'Three'])
  assert.equal(requests('GET', HISTORY).length, 3)

  // A fresh visit: page 2 is held, the switch flips meanwhile.
  await world.fixture.control('delay', { path: HISTORY, query: 'page=2&is_advanced=false', hold: true })
  const slow = await openCard({ nickname: 'player' })
  await slow.locator('.custom-tab-button', { hasText: 'Твоя история' }).click()
  await slow.locator('[data-testid=history-more]').click()
  await until(() => requests('GET', HISTORY).some(r => r.query === '?page=2&is_advanced=false'), 'the slow page')
  await world.fixture.control('delay', { path: HISTORY, query: 'is_advanced=true', ms: 300, times: 1 })
  await slow.getByText('Показать дополнительную историю').click()
  await slow.locator('[data-panel=history] [data-testid=history-loading]').waitFor()
  await until(async () => (await cardTitles(slow)).join() === 'Advanced one', 'the advanced first page')
  await world.fixture.control('release', { path: HISTORY })
  await until(() => slow.evaluate(() => performance.getEntriesByType('resource').some(e => e.name.includes('page=2&is_advanced=false') && e.responseEnd > 0)), 'the late reply')
  await slow.waitForTimeout(100)
  assert.deepEqual(await cardTitles(slow), ['Advanced one'])
  assert.equal((await slow.locator('[data-testid=history-more]').innerText()).trim(), 'Показать ещё')
})

test('history cards: sentences, hours, platforms, styles, dates; an empty page and a failed one', async () => {
  await world.fixture.control('my-game-history', {
    pages: [[
      ev('Paused', { event_type: 'game_paused', total_hours: 12, platform: 'Steam' }),
      ev('Started', { event_type: 'game_started', total_hours: 12, platform: 'Nintendo' }),
      ev('Plain', { event_date: '2024-03-05' }),
      ev('Done', { event_type: 'game_finished', game_rating: 'rating_great', game_rating_pohavala: true, game_rating_description: 'Шикарно' }),
    ]],
  })
  const page = await openCard({ nickname: 'player' })
  await page.locator('.custom-tab-button', { hasText: 'Твоя история' }).click()
  const cards = page.locator('[data-panel=history] [data-testid=history-card]')
  await cards.nth(3).waitFor()
  const sentence = i => cards.nth(i).locator('[data-testid=history-card-sentence]')
  assert.equal(await sentence(0).evaluate(el => el.textContent), 'Paused поставлена на паузу после 12 часов  на ')
  assert.equal(await sentence(0).locator('strong').nth(1).innerText(), '12')
  assert.equal(await sentence(0).locator('[data-testid=history-card-platform]').getAttribute('class'), 'fa-brands fa-steam')
  assert.equal(await sentence(1).evaluate(el => el.textContent), 'Первый запуск Started на ')
  assert.equal(await sentence(1).locator('i').count(), 0)
  assert.equal(await sentence(2).evaluate(el => el.textContent), 'Plain')
  assert.deepEqual(await cards.evaluateAll(els => els.map(el => el.dataset.style)), ['compact', 'compact', 'compact', 'main'])
  assert.equal(await cards.nth(2).locator('[data-testid=history-card-status]').count(), 0)
  assert.deepEqual(await cards.locator('[data-testid=history-card-date]').allInnerTexts(), ['05.03.24', '05.03.24', '05.03.24', '05.03.24'])
  // A desktop: the date, then the icon.
  assert.deepEqual(await cards.nth(0).locator('[data-testid=history-card-when] > *').evaluateAll(els => els.map(el => el.dataset.testid)),
    ['history-card-date', 'history-card-status'])
  assert.equal(await cards.nth(3).locator('.history-card-note').innerText(), 'Шикарно')
  assert.equal(await cards.nth(3).locator('[data-testid=history-card-praise]').count(), 1)
  // The connector: every card but the last of its list.
  assert.deepEqual(await cards.evaluateAll(els => els.map(el => getComputedStyle(el, '::after').display)), ['block', 'block', 'block', 'none'])

  // A phone leads with the icon.
  const phone = await openCard({ nickname: 'player' }, { context: { userAgent: PHONE, viewport: { width: 390, height: 844 } } })
  await phone.locator('.custom-tab-button').nth(1).click()
  const phoneCard = phone.locator('[data-panel=history] [data-testid=history-card]').first()
  assert.deepEqual(await phoneCard.locator('[data-testid=history-card-when] > *').evaluateAll(els => els.map(el => el.dataset.testid)),
    ['history-card-status', 'history-card-date'])

  await suite.reset()
  await world.fixture.control('fail', { method: 'GET', path: HISTORY, status: 500, times: 1 })
  const failed = await openCard({ nickname: 'player' })
  await failed.locator('.custom-tab-button', { hasText: 'Твоя история' }).click()
  await failed.locator('[data-testid=history-error]').waitFor()
  assert.match(await failed.locator('[data-testid=history-error]').innerText(), /^Ошибка: /)
  // The switch reloads page 1, which now answers with the empty default page.
  await failed.getByText('Показать дополнительную историю').click()
  await failed.getByText('История игр пуста').waitFor()
  assert.equal(await failed.locator('[data-testid=history-error]').count(), 0)
})

// A nickname of 56 letters without a space, at the window's own size: the
// gamer card, the plans page's greeting and the left bar's card cut it to
// their width and carry it whole as a tooltip; nothing scrolls sideways.
test('a 56-letter nickname fits the gamer card, the plans greeting and the left bar at 1280 × 800', async () => {
  const { misfits } = await import('./lib/fit.mjs')
  const nickname = 'Ultralongnicknamewithoutanyspacesatallforthelayouttests'.padEnd(56, 'x')
  assert.equal(nickname.length, 56)
  const page = await openCard({ nickname, user_configs: { games_played: 3 } }, { context: { viewport: { width: 1280, height: 800 } } })
  for (const [path, name, whole] of [
    ['/user/gamerCard', '[data-testid=card-nickname]', nickname],
    ['/subscription', '.sub-hero-name', `${nickname}, `],
  ]) {
    if (path !== '/user/gamerCard') await open(page, world.web.url, path)
    await page.locator(name).waitFor()
    await page.evaluate(() => document.fonts.ready)
    const fit = await page.evaluate(() => {
      const region = document.querySelector('.main-content') ?? document.scrollingElement
      return { region: region.scrollWidth - region.clientWidth, document: document.scrollingElement.scrollWidth - innerWidth }
    })
    assert.deepEqual(fit, { region: 0, document: 0 }, `${path}: sideways scroll`)
    const shown = page.locator(name)
    assert.equal(await shown.getAttribute('title'), whole, path)
    const box = await shown.boundingBox()
    assert.ok(box.x >= 0 && box.x + box.width <= 1280, `${path}: the name within the window, ${JSON.stringify(box)}`)
    assert.deepEqual(await page.evaluate(misfits, { wide: true }), [], path)
  }
  // The left bar's card: one line, the whole name on hover.
  await open(page, world.web.url, '/user/gamerCard')
  const card = page.locator('[data-testid=left-bar] .nickname')
  await card.waitFor()
  assert.equal(await card.getAttribute('title'), `@${nickname}`)
  const oneLine = await card.evaluate(e => e.getBoundingClientRect().height < parseFloat(getComputedStyle(e).fontSize) * 2)
  assert.ok(oneLine, 'the left bar\'s card shows the name on one line')
})
