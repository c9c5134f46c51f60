// The parsing monitor in Chromium against the built client: the summary of
// the four sources with its bars and totals, one source's records with their
// status filter and columns, and keys outside the four.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { adminLists } from './lib/admin.mjs'
import { parseStatus } from '../fixture-backend/routes/admin/platform-health.mjs'

const suite = pageSuite()
const { world } = suite
const lists = adminLists(world)

const adminRequests = () => suite.requests(r => r.path.startsWith('/api/admin/'))
const reply = (path, body, status = 200) => world.fixture.control('admin/reply', { path, body, status })

// The summary page once its read has settled.
async function summary(page) {
  await page.locator('.page-header-title', { hasText: 'Парсинг' }).waitFor()
  await page.waitForFunction(() => ![...document.querySelectorAll('.parsing-loading')].length)
}

async function openSummary() {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}/user/admin/parsing`)
  await summary(page)
  return page
}

const sourceCards = page => page.locator('[data-testid=parsing-source]').evaluateAll(cards => cards.map(card => ({
  href: card.getAttribute('href'),
  head: [...card.querySelector('.parsing-source-head').children].map(c => c.textContent),
  counts: [...card.querySelector('.parsing-counts').children].map(c => c.textContent),
  bar: [...card.querySelectorAll('.qc-segment')].map(s => [Math.round(parseFloat(s.style.width) * 100) / 100, s.title]),
})))

test('summary: one read, a card per source linked to its page, bars from the three counts, the totals', async () => {
  const page = await openSummary()
  try {
    const seen = adminRequests()
    assert.equal(seen.length, 1)
    assert.equal(seen[0].path, '/api/admin/parse-status/')
    assert.match(seen[0].query, /^\?_=\d+$/)
    assert.equal(await page.title(), 'Парсинг • Панель Модера | Норвалис')
    assert.equal(await page.locator('.page-header-description').innerText(), 'Сводка по всем источникам — что прошло QC, что упало, что ждёт обработки')
    const cards = await sourceCards(page)
    assert.deepEqual(cards.map(c => [c.href, ...c.head]), [
      ['/user/admin/parsing/hltb', 'HowLongToBeat', '48\u00a0210'],
      ['/user/admin/parsing/stratege', 'Stratege', '0'],
      ['/user/admin/parsing/psnprofiles', 'PSNProfiles', '900'],
      ['/user/admin/parsing/trueachievements', 'TrueAchievements', '10'],
      // Another name: its own label and its own encoded segment.
      ['/user/admin/parsing/a%2Fb', 'a/b', '1'],
    ])
    assert.deepEqual(cards[0].counts, ['✓ 40\u00a0100', '✗ 2\u00a0100', '⋯ 6\u00a0010'])
    assert.deepEqual(cards[0].bar.map(s => s[1]), ['passed: 40100', 'errors: 2100', 'pending: 6010'])
    assert.deepEqual(cards[1], {
      href: '/user/admin/parsing/stratege', head: ['Stratege', '0'], counts: ['✓ 0', '✗ 0', '⋯ 0'],
      bar: [[33.33, 'passed: 0'], [33.33, 'errors: 0'], [33.33, 'pending: 0']],
    })
    assert.deepEqual(cards[2].bar.map(s => s[0]), [55.56, 11.11, 33.33])
    const tiles = await page.locator('[data-testid=parsing-totals] .parsing-tile').evaluateAll(ts => ts.map(t => t.textContent.trim()))
    assert.deepEqual(tiles, ['Игр в БД3', 'IGDB FullInfo267%', 'Steam FullInfo1\u00a0200', 'PSN FullInfo0', 'Xbox FullInfo4'])

    // A card moves inside the client.
    await page.evaluate(() => { window.__stayed = true })
    await page.locator('[data-testid=parsing-source]').first().click()
    await page.waitForFunction(() => location.pathname === '/user/admin/parsing/hltb')
    assert.equal(await page.evaluate(() => window.__stayed), true)
  } finally {
    await page.close()
  }
})

test('summary: no totals, no second card; games_total 0 gives 0%; a failed read shows no cards', async () => {
  const cases = [
    [{ sources: [] }, 0, null],
    [{ sources: parseStatus.sources.slice(0, 1), totals: { games_total: 0, igdb_full_info: 0 } }, 1, '0%'],
    [null, 0, null],
  ]
  for (const [body, cards, share] of cases) {
    await suite.reset()
    if (body) await reply('parse-status/', body)
    else await world.fixture.control('fail', { path: '/api/admin/parse-status/', status: 500, times: 2 })
    const page = await openSummary()
    try {
      assert.equal(await page.locator('[data-testid=parsing-source]').count(), cards)
      assert.equal(await page.locator('[data-testid=parsing-totals]').count(), share ? 1 : 0)
      if (share) assert.equal(await page.locator('[data-testid=igdb-share]').innerText(), share)
      assert.equal(await page.locator('.main-card .head', { hasText: 'Источники' }).count(), 1)
      assert.equal(await page.locator('.parsing-loading').count(), 0)
    } finally {
      await page.close()
    }
  }
})

const columns = page => page.locator('[data-testid=list-table] thead th').allInnerTexts()
const cellRows = page => page.locator('[data-testid=list-table] tbody tr').evaluateAll(trs => trs.map(tr =>
  [...tr.querySelectorAll('td')].map((td) => {
    const a = td.querySelector('a')
    if (a && a.textContent === 'link') return `link ${a.getAttribute('href')} ${a.target} ${a.rel}`
    return td.textContent.trim()
  })))

test('a source\'s records: title, columns, cells and status, the status filter from page 1', async () => {
  const page = await lists.openList('/user/admin/parsing/hltb', 'parse/hltb/')
  assert.equal(await page.title(), 'HowLongToBeat • Парсинг | Норвалис')
  assert.equal(await page.locator('.page-header-title').innerText(), 'HowLongToBeat')
  assert.equal(await page.locator('.parsing-back').getAttribute('href'), '/user/admin/parsing')
  assert.equal(await page.locator('[data-testid=list-search]').getAttribute('placeholder'), 'Поиск по названию игры')
  assert.match(lists.reads('parse/hltb/')[0].query, /^\?page=1&page_size=50&_=\d+$/)
  assert.deepEqual(await columns(page), ['Игра', 'HLTB Title', 'Main', 'Main+Extra', 'Completionist', 'Статус'])
  assert.deepEqual(await cellRows(page), [
    ['Ведьмак 3id=7', 'The Witcher 3', '51.5', '103', '173', 'passed'],
    ['Portal 2id=9', 'Portal 2', '—', '13.5', '22', 'error'],
    ['Hadesid=11', '—', '—', '—', '—', 'pending'],
  ])
  assert.deepEqual(await page.locator('[data-testid=record-status]').evaluateAll(s => s.map(e => e.className.split(' ').at(-1))),
    ['status-passed', 'status-error', 'status-pending'])

  await world.fixture.control('admin/rows', {
    path: 'parse/hltb/', rows: Array.from({ length: 120 }, (_, i) => ({ game_id: i + 1, game_title: `Игра ${i + 1}`, error: i % 2 === 0 })),
  })
  await lists.readAfter(page, 'parse/hltb/', () => page.locator('[data-testid=list-search]').fill('Игра'))
  assert.match(await lists.readAfter(page, 'parse/hltb/', () => page.locator('.p-paginator-page', { hasText: /^2$/ }).click()), /^\?page=2&/)
  assert.match(await lists.readAfter(page, 'parse/hltb/', () => lists.choose(page, 'filter-status', '✗ Ошибки')),
    /^\?page=1&page_size=50&search=%D0%98%D0%B3%D1%80%D0%B0&flt=error&_=\d+$/)
  assert.match(await lists.readAfter(page, 'parse/hltb/', () => lists.choose(page, 'filter-status', 'Все')),
    /^\?page=1&page_size=50&search=%D0%98%D0%B3%D1%80%D0%B0&_=\d+$/)
  await lists.readAfter(page, 'parse/hltb/', () => page.locator('.p-paginator-page', { hasText: /^2$/ }).click())

  // Another source through the sidebar starts over.
  await lists.readAfter(page, 'parse/stratege/', () => page.locator('.admin-nav-item', { hasText: 'Stratege' }).click())
  await page.waitForFunction(() => document.title === 'Stratege • Парсинг | Норвалис')
  assert.match(lists.reads('parse/stratege/').at(-1).query, /^\?page=1&page_size=50&_=\d+$/)
  assert.deepEqual(await columns(page), ['Игра', 'Title', 'Платформа', 'Сложность', 'Часы', 'Плейтру', 'Link', 'Статус'])
  assert.equal(await page.locator('[data-testid=list-search]').inputValue(), '')
  assert.equal(await page.locator('[data-testid=filter-status]').innerText(), 'Все')
  assert.equal(await page.locator('.p-paginator-page.p-highlight').innerText(), '1')
  assert.deepEqual(await cellRows(page), [
    ['Ведьмак 3id=7', 'Ведьмак 3: Дикая Охота', 'PS4', '5/10', '100', '1', 'link https://www.stratege.ru/ps4/games/the_witcher_3 _blank noopener noreferrer', 'passed'],
    ['Portal 2id=9', 'Portal 2', 'PS3', '—', '—', '—', 'javascript:alert(1)', 'error'],
    ['Hadesid=11', 'Hades', 'PS5', '—', '—', '—', '—', 'pending'],
  ])
  assert.equal(await page.locator('[data-testid=list-table] tbody tr').nth(1).locator('[href^="javascript"]').count(), 0)

  await lists.go(page, '/user/admin/parsing/trueachievements')
  await lists.waitReads(page, 'parse/trueachievements/', 1)
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=list-table] thead th').length === 3)
  assert.deepEqual(await columns(page), ['Игра', 'Title', 'Статус'])
  assert.deepEqual(await cellRows(page), [['Portal 2id=9', 'Portal 2', 'pending']])
})

test('a key outside the four: its text, the stand-in names, and no request', async () => {
  const page = await world.page()
  try {
    await seedSession(page, world.fixture.state.tokens.staff)
    for (const key of ['steam', 'HLTB']) {
      await page.goto(`${world.web.url}/user/admin/parsing/${key}`)
      await page.locator('[data-testid=unknown-source]').waitFor()
      assert.equal(await page.locator('[data-testid=unknown-source]').innerText(),
        `Неизвестный источник «${key}». Поддерживаются: hltb, stratege, psnprofiles, trueachievements.`)
      assert.equal(await page.title(), 'Источник • Парсинг | Норвалис')
      assert.equal(await page.locator('.page-header-title').innerText(), 'Источник')
      assert.equal(await page.locator('.parsing-back').count(), 1)
      assert.equal(await page.locator('[data-testid=list-table]').count(), 0)
    }
    await new Promise(resolve => setTimeout(resolve, 300))
    assert.deepEqual(adminRequests(), [])
  } finally {
    await page.close()
  }
})
