// The game moderation page in Chromium against the built client: the list
// (reads, replies, the marks of each row, outside links), the achievements
// dialog and its editor, the re-link, check and delete dialogs, their
// failures, double presses, late loads and backend text shown as text.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, until } = suite

const XSS = '<img src=x onerror=alert(1)>'
const requests = name => suite.requests(r => r.path === `/api/admin/${name}`)
const reads = () => requests('games/')
const lastQuery = () => reads().at(-1).query
const setRows = (rows, bare = false) => world.fixture.control('admin/rows', { path: 'games/', rows, bare })
const counter = page => page.locator('[data-testid=list-counter]').innerText()
const bodyRows = page => page.locator('[data-testid=list-table] tbody tr')
const rowOf = (page, title) => bodyRows(page).filter({ has: page.locator('[data-testid=game-title]', { hasText: title }) })
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

// The page with its first read answered. Alerts and questions are answered
// by `answer` (true: accept) and written down in `dialogs`.
async function gamesPage() {
  const page = await world.page()
  page.dialogs = []
  page.answer = true
  page.on('dialog', (dialog) => {
    page.dialogs.push({ type: dialog.type(), message: dialog.message() })
    void (page.answer ? dialog.accept() : dialog.dismiss()).catch(() => {})
  })
  await seedSession(page, world.fixture.state.tokens.staff)
  const count = reads().length
  await page.goto(`${world.web.url}/user/admin/games`)
  await page.locator('[data-testid=list-table]').waitFor()
  await waitReads(page, count + 1)
  return page
}

async function waitReads(page, count) {
  await until(() => reads().length >= count, `${count} list reads`)
  await page.waitForFunction(() => !document.querySelector('.p-datatable-loading-overlay'))
}

const manyGames = n => Array.from({ length: n }, (_, i) => ({ id: 1000 + i, title: `Игра ${i}`, image: '', gameplay_info: [] }))

test('the list: title, header, the first read, paging, the search pause, replies and a failed read', async () => {
  await setRows(manyGames(120))
  const asked = Date.now()
  const page = await gamesPage()
  assert.equal(await page.title(), 'Список игр на портале Норвалис | Норвалис')
  assert.equal(await page.locator('.page-header-title').innerText(), 'Игры')
  assert.equal(await page.locator('.page-header-description').innerText(), 'Список уникальных игр на сайте — поиск и редактирование данных')
  assert.equal(await page.locator('[data-testid=list-search]').getAttribute('placeholder'),
    'Поиск: название, ID игры, IGDB ID, ID на платформе (Steam appid, PSN/Xbox)')
  assert.equal(reads().length, 1)
  assert.match(lastQuery(), /^\?page=1&page_size=50&_=\d+$/)
  // The cache breaker is the moment of the read, after the page was asked for.
  const stamp = Number(lastQuery().split('_=')[1])
  assert.ok(stamp >= asked && stamp <= Date.now(), `${stamp} outside ${asked}…now`)
  assert.equal(await counter(page), 'Найдено: 120')
  assert.equal(await bodyRows(page).count(), 50)
  assert.equal(await page.locator('.p-paginator-page').count(), 3)

  await page.locator('.p-paginator-page', { hasText: '3' }).click()
  await waitReads(page, 2)
  assert.match(lastQuery(), /^\?page=3&page_size=50&_=\d+$/)
  await page.locator('[data-testid=list-search]').fill('  Игра 7  ')
  await waitReads(page, 3)
  assert.match(lastQuery(), /^\?page=1&page_size=50&search=%D0%98%D0%B3%D1%80%D0%B0\+7&_=\d+$/)
  assert.equal(await counter(page), 'Найдено: 11')
  await page.locator('[data-testid=list-search]').fill('  doom  ')
  await waitReads(page, 4)
  assert.match(lastQuery(), /^\?page=1&page_size=50&search=doom&_=\d+$/)
  await sleep(450)
  assert.equal(reads().length, 4, 'one read a pause')

  // A failed read keeps the rows and the total and says so.
  await page.locator('[data-testid=list-search]').fill('')
  await waitReads(page, 5)
  await world.fixture.control('fail', { path: '/api/admin/games/', status: 500, times: 2 })
  await page.locator('.p-paginator-page', { hasText: '2' }).click()
  await waitReads(page, 7)
  assert.equal(await counter(page), 'Найдено: 120')
  assert.equal(await bodyRows(page).count(), 50)
  assert.equal(await page.locator('[data-testid=list-failed]').innerText(), 'Не удалось загрузить')

  // Replies by the page's own rules: no `count` is 0, a bare array no page.
  for (const [arrange, text, rows] of [
    [() => world.fixture.control('admin/reply', { path: 'games/', body: { results: manyGames(3) } }), 'Найдено: 0', 3],
    [() => setRows(manyGames(4), true), 'Найдено: 0', 0],
  ]) {
    await suite.reset()
    await arrange()
    const other = await gamesPage()
    assert.equal(await counter(other), text)
    assert.equal(await other.locator('[data-testid=game-title]').count(), rows)
    await other.close()
  }
})

const passed = { passed: true, error: null }
const base = {
  title: 'База', image: '', igdb_id: 1, platforms: [], cooperative: false, multiplatform: false, max_players: null,
  has_finish_story_achievement: true, gameplay_info: [{ passed: true }], stratege_details: [passed],
  psnprofiles_details: [passed], trueachieves_details: [passed], hltb_details: passed,
}
// [case, the row's own fields, what its cells say]
const markCases = [
  ['Stratege missing', { stratege_details: undefined }, { scrapes: ['STRA Error', 'STRA Passed'] }],
  ['Stratege empty', { stratege_details: [] }, { scrapes: ['STRA Passed'] }],
  ['all passed', {}, { scrapes: [], info: [] }],
  ['HLTB passed with an error', { hltb_details: { passed: true, error: 'x' } }, { scrapes: ['HLTB Error'] }],
  ['PSNP and TRUA failing', { psnprofiles_details: [{ passed: false, error: 'e' }], trueachieves_details: undefined },
    { scrapes: ['PSNP Error', 'PSNP Passed', 'TRUA Error', 'TRUA Passed'] }],
  ['confirmed', {
    gameplay_info: [{ confirmed: true }], stratege_details: undefined, psnprofiles_details: undefined,
    trueachieves_details: undefined, hltb_details: undefined,
  }, { info: ['Подтверждено!'], scrapes: [] }],
  ['no finish achievement', { has_finish_story_achievement: false, gameplay_info: [{ no_finish_achieve: true, passed: true }] },
    { info: ['Нет финишной ачивки'], scrapes: [] }],
  ['no play record', { has_finish_story_achievement: false, gameplay_info: [] },
    { info: ['Финишная ачивка!'], scrapes: ['NRVLS Passed'] }],
  ['a team of 4', { max_players: 4, cooperative: true }, { coop: [['ok', 'Кооперативная'], ['open', 'Мультиплатформа'], ['', 'Макс тима:4']] }],
  ['a team of 0', { max_players: 0, multiplatform: true }, { coop: [['open', 'Кооперативная'], ['ok', 'Мультиплатформа']] }],
  ['platforms', {
    igdb_id: 42,
    platforms: [
      { platform: 'Steam', game_id_on_platform: '620' },
      { platform: 'PlayStation', game_id_on_platform: 'CUSA 02085' },
      { platform: 'Xbox', game_id_on_platform: '9NBL' },
    ],
  }, {
    names: ['IGDB ID: 42', 'Steam ID: 620', 'PlayStation ID: CUSA 02085', 'Xbox ID: 9NBL'],
    links: [
      ['https://www.igdb.com/', '_blank', 'noopener noreferrer'],
      ['https://steamdb.info/app/620/', '_blank', 'noopener noreferrer'],
      ['https://www.google.com/search?q=CUSA+02085', '_blank', 'noopener noreferrer'],
    ],
  }],
  ['no IGDB id, no picture', { igdb_id: null }, { names: ['IGDB ID:'], links: [], poster: '/img/no_image.png' }],
  ['a poster', { image: 'https://images.example/p.jpg' }, { poster: 'https://images.example/p.jpg', posterAlt: 'https://images.example/p.jpg' }],
]

test('row marks, notes, team line, outside links and the poster, case by case', async () => {
  await setRows(markCases.map(([name, fields], i) => ({ ...base, ...fields, id: i + 1, title: name })))
  const page = await gamesPage()
  const cells = await bodyRows(page).evaluateAll(rows => rows.map((tr) => {
    const lines = cell => [...cell.querySelectorAll(':scope > span')]
    const td = [...tr.querySelectorAll('td')]
    const poster = td[0].querySelector('img')
    return {
      poster: poster.getAttribute('src'),
      posterAlt: poster.getAttribute('alt'),
      names: [...td[1].querySelectorAll('.admin-games-small')].map(s => s.textContent.trim()),
      links: [...td[1].querySelectorAll('a')].map(a => [a.getAttribute('href'), a.getAttribute('target'), a.getAttribute('rel')]),
      coop: lines(td[2].firstElementChild).map((s) => {
        const icon = s.querySelector('i')?.className ?? ''
        return [icon.includes('circle-check') ? 'ok' : icon.includes('circle-xmark') ? 'open' : '', s.textContent.trim()]
      }),
      info: lines(td[3].firstElementChild).map(s => s.textContent.trim()),
      scrapes: lines(td[4].firstElementChild).map(s => s.textContent.trim()),
    }
  }))
  assert.equal(cells.length, markCases.length)
  markCases.forEach(([name, , expected], i) => {
    for (const [key, value] of Object.entries(expected)) assert.deepEqual(cells[i][key], value, `${name}: ${key}`)
  })
})

// The achievements dialog opened from a row, both of its lists answered.
async function openAchievements(page, title) {
  await rowOf(page, title).locator('[data-testid=action-achievements]').click()
  const dialog = page.locator('[data-testid=achievements-dialog]')
  await dialog.waitFor()
  await page.waitForFunction(() => !document.querySelector('[data-testid=achievements-loading]'))
  return dialog
}
const closeDialog = page => page.locator('.p-dialog:last-of-type .p-dialog-header-close').last().click()

const cardTitles = dialog => dialog.locator('[data-testid=platform-card]').evaluateAll(cards => cards.map((card) => {
  const title = card.querySelector('[data-testid=card-title]')
  return [title.textContent.trim(), title.classList.contains('admin-game-red'),
    card.querySelector('[data-testid=card-group]').textContent, card.querySelector('[data-testid=card-group]').classList.contains('admin-game-red'),
    card.querySelector('[data-testid=card-number]').textContent]
}))

test('achievements: one load after the other, both views, the toggle, duplicates, groups and flags', async () => {
  const page = await gamesPage()
  await world.fixture.control('delay', { path: '/api/admin/game-achievements/', ms: 300, times: 1 })
  const dialog = await openAchievements(page, 'DOOM')
  const [platform] = requests('game-achievements/')
  const [combined] = requests('game-combined-achievements/')
  assert.equal(platform.method, 'POST')
  assert.deepEqual([platform.body, combined.body], [{ game_id: 1 }, { game_id: 1 }])
  assert.ok(combined.at - platform.at >= 290, `the merged list asked ${combined.at - platform.at} ms after the first`)
  assert.equal(await dialog.locator('[data-testid=achievements-heading]').innerText(), 'Достижения для игры DOOM')

  // Merged first.
  const toggle = dialog.locator('[data-testid=achievements-view]')
  assert.equal((await toggle.innerText()).trim(), 'Комбинированный вид')
  assert.equal(await dialog.locator('[data-testid=achievements-duplicates]').count(), 0)
  const merged = await dialog.locator('[data-testid=combined-card]').evaluateAll(cards => cards.map(card => ({
    title: card.querySelector('[data-testid=card-title]').textContent.replace(/\s+/g, ' ').trim(),
    noGroupRed: Boolean(card.querySelector('[data-testid=card-title] .admin-game-red')),
    platforms: [...card.querySelectorAll('[data-testid=combined-platform]')].map(p => [p.querySelector('i')?.className, p.textContent.trim()]),
    flags: [...card.querySelectorAll('[data-testid=combined-flags] div')].map(d => d.textContent),
    icon: card.querySelector('img').getAttribute('src'),
    alt: card.querySelector('img').getAttribute('alt'),
  })))
  assert.deepEqual(merged.map(m => [m.title, m.noGroupRed, m.flags]), [
    ['Рип и тир / Rip and Tear(default)', false, ['Зависит от сложности', 'Финишировал', 'Пропускаемый']],
    ['Одиночка (нет группы)', true, []],
    ['/ Collector(Ancient Gods)', false, ['Собирательный']],
  ])
  assert.deepEqual(merged[0].platforms, [['fa-brands fa-steam', 'ACH_RIP'], ['fa-brands fa-xbox', '1001']])
  assert.equal(merged[0].icon, `${world.fixture.url}/media/achievements/77.png`)
  assert.equal(merged[1].icon, 'https://cdn.example/78.png')
  assert.equal(merged[2].icon, '/img/no_image.png')
  assert.equal(merged[0].alt, 'Achievement Icon')

  // Per platform: a column per group, duplicates in the normal colour, the rest red.
  await toggle.click()
  assert.equal((await toggle.innerText()).trim(), 'Раздельный вид по платформам')
  assert.equal(await dialog.locator('[data-testid=achievements-combined]').count(), 0)
  assert.deepEqual(await dialog.locator('[data-testid=platform-column] h4').evaluateAll(hs => hs.map(h => [h.querySelector('i')?.className, h.textContent.trim()])),
    [['fa-brands fa-steam', 'ID: 11'], ['fa-brands fa-xbox', 'ID: 12'], ['fa-brands fa-playstation', 'ID: 13']])
  assert.deepEqual(await cardTitles(dialog), [
    ['Рип и тир / Rip and Tear', false, 'default', false, 'Глобальный номер достижения: 77'],
    ['Рип и тир / Rip and Tear', false, 'default', false, 'Глобальный номер достижения: 77'],
    ['/ Collector', true, 'Ancient Gods', false, 'Глобальный номер достижения: 79'],
    ['Одиночка', true, 'нет группы', true, 'Глобальный номер достижения: 78'],
  ])
  await dialog.locator('[data-testid=achievements-duplicates]').click()
  assert.deepEqual((await cardTitles(dialog)).map(c => c[4]), ['Глобальный номер достижения: 79', 'Глобальный номер достижения: 78'])
  await dialog.locator('[data-testid=achievements-duplicates]').click()
  assert.equal(await dialog.locator('[data-testid=platform-card]').count(), 4)
  assert.equal(await dialog.locator('[data-testid=achievements-missing]').count(), 0)
  await closeDialog(page)

  // Per-platform entries only: the missing text and no toggle; the chosen view stays.
  const only = await openAchievements(page, 'No Finish')
  assert.equal(await only.locator('[data-testid=achievements-heading]').innerText(), 'Достижения для игры No Finish')
  assert.equal(await only.locator('[data-testid=achievements-view]').count(), 0)
  assert.equal(await only.locator('[data-testid=platform-card]').count(), 1)
  assert.equal(await only.locator('[data-testid=achievements-missing]').innerText(),
    'Достижения для игры No Finish отсутствуют или еще не добавлены на Норвалис')
  await closeDialog(page)

  // Nothing at all: only the missing text.
  const none = await openAchievements(page, 'Bare Game')
  assert.equal(await none.locator('[data-testid=achievements-view], [data-testid=achievements-duplicates], [data-testid=platform-card], [data-testid=combined-card]').count(), 0)
  assert.equal(await none.locator('[data-testid=achievements-missing]').innerText(),
    'Достижения для игры Bare Game отсутствуют или еще не добавлены на Норвалис')
  await closeDialog(page)
})

const editor = page => page.locator('[data-testid=achievement-editor]')
const edits = () => requests('edit-achieve/')
const FLAG_ORDER = ['missable', 'story', 'collectable', 'buggy', 'online', 'multiplayer', 'grind', 'time_limited', 'unmissable',
  'difficuly_depends', 'finish_story', 'next_playthrough', 'unobtainable', 'time_consuming', 'difficult']

test('the editor: the body from a platform card, a refused save, a save and the re-read, a fresh opening', async () => {
  const page = await gamesPage()
  const dialog = await openAchievements(page, 'DOOM')
  await dialog.locator('[data-testid=achievements-view]').click()
  await dialog.locator('[data-testid=platform-card]').first().locator('[data-testid=card-edit]').click()
  await editor(page).waitFor()
  assert.equal(await editor(page).locator('[data-testid=editor-title]').inputValue(), 'Рип и тир')
  assert.deepEqual(await editor(page).locator('.admin-game-editor-switch > span').allInnerTexts(),
    ['buggy', 'collectable', 'difficult', 'difficuly_depends', 'finish_story', 'grind', 'missable', 'multiplayer',
      'next_playthrough', 'online', 'story', 'time_consuming', 'time_limited', 'unmissable', 'unobtainable'])
  await editor(page).locator('[data-testid=editor-title_en]').fill('')
  await editor(page).locator('[data-testid=flag-grind]').click()

  // Refused: the reason in red, the editor stays, nothing is read again.
  await world.fixture.control('fail', { path: '/api/admin/edit-achieve/', status: 400, body: { error: 'bad' }, times: 1 })
  const loads = requests('game-achievements/').length
  await editor(page).locator('[data-testid=editor-save]').click()
  await editor(page).locator('[data-testid=editor-error]', { hasText: 'bad' }).waitFor()
  assert.equal(await editor(page).locator('[data-testid=editor-error]').evaluate(e => getComputedStyle(e).color), 'rgb(220, 38, 38)')
  const body = edits()[0].body
  assert.deepEqual(Object.keys(body), ['achievement_id', ...FLAG_ORDER, 'title', 'description', 'rarity_ps', 'rarity_xbox', 'group'])
  assert.equal(body.achievement_id, 77)
  assert.deepEqual(FLAG_ORDER.filter(key => body[key] === true), ['missable', 'grind', 'difficuly_depends', 'finish_story'])
  assert.ok(FLAG_ORDER.every(key => typeof body[key] === 'boolean'))
  assert.deepEqual([body.title, body.description, body.rarity_ps, body.rarity_xbox, body.group], ['Рип и тир', 'Пройти игру', 'GOLD', '12%', 'default'])

  // Saved: the editor closes and both lists are read again, in order, under the same view.
  await editor(page).locator('[data-testid=editor-title]').fill('Рви и кромсай')
  await editor(page).locator('[data-testid=editor-save]').click()
  await editor(page).waitFor({ state: 'hidden' })
  await until(() => requests('game-combined-achievements/').length === 2, 'the re-read')
  assert.equal(edits().length, 2)
  assert.equal(requests('game-achievements/').length, loads + 1)
  assert.ok(requests('game-combined-achievements/')[1].at >= requests('game-achievements/')[1].at)
  await dialog.locator('[data-testid=platform-card] [data-testid=card-title]', { hasText: 'Рви и кромсай' }).first().waitFor()
  assert.equal(await dialog.locator('[data-testid=achievements-combined]').count(), 0, 'still per platform')

  // Another opening of the editor: no error line; a record without flags has every switch off.
  await dialog.locator('[data-testid=platform-card]').last().locator('[data-testid=card-edit]').click()
  await editor(page).waitFor()
  assert.equal(await editor(page).locator('[data-testid=editor-error]').count(), 0)
  assert.equal(await editor(page).locator('[data-testid=editor-title]').inputValue(), 'Одиночка')
  assert.equal(await editor(page).locator('.p-inputswitch-checked').count(), 0)
  await editor(page).locator('[data-testid=editor-cancel]').click()
  await editor(page).waitFor({ state: 'hidden' })
  assert.equal(edits().length, 2)
})

test('the editor\'s failures read as failures, and a double press saves once', async () => {
  const page = await gamesPage()
  const dialog = await openAchievements(page, 'DOOM')
  await dialog.locator('[data-testid=combined-card]').nth(1).locator('[data-testid=card-edit]').click()
  await editor(page).waitFor()
  for (const [status, body, text] of [
    [200, { success: false }, 'Не удалось сохранить'],
    [200, { success: true, error: 'занято' }, 'занято'],
    [500, { detail: 'oops' }, 'Не удалось сохранить'],
  ]) {
    await world.fixture.control('fail', { path: '/api/admin/edit-achieve/', status, body, times: 1 })
    await editor(page).locator('[data-testid=editor-save]').click()
    await editor(page).locator('[data-testid=editor-error]', { hasText: text }).waitFor()
    assert.ok(await editor(page).isVisible())
  }
  assert.equal(edits().at(-1).body.achievement_id, 78)
  assert.equal('progress_max' in edits().at(-1).body, true, 'a loaded 10 is sent')
  const count = edits().length
  await world.fixture.control('delay', { path: '/api/admin/edit-achieve/', ms: 300, times: 1 })
  await editor(page).locator('[data-testid=editor-save]').dblclick()
  await editor(page).waitFor({ state: 'hidden' })
  await sleep(200)
  assert.equal(edits().length, count + 1)

  // A loaded 0 leaves out progress_max.
  await dialog.locator('[data-testid=combined-card]').first().locator('[data-testid=card-edit]').click()
  await editor(page).waitFor()
  await editor(page).locator('[data-testid=editor-save]').click()
  await editor(page).waitFor({ state: 'hidden' })
  assert.equal('progress_max' in edits().at(-1).body, false)
})

test('achievements: a failed load says so; late loads of another game never replace the lists shown', async () => {
  const page = await gamesPage()
  await world.fixture.control('fail', { path: '/api/admin/game-combined-achievements/', status: 500, times: 1 })
  const dialog = await openAchievements(page, 'Bare Game')
  assert.equal(await dialog.locator('[data-testid=achievements-failed]').innerText(), 'Не удалось загрузить достижения')
  assert.equal(await dialog.locator('[data-testid=achievements-missing]').count(), 0)
  await closeDialog(page)

  // Game A's loads answer late; B, opened meanwhile, keeps its own lists.
  await world.fixture.control('delay', { path: '/api/admin/game-achievements/', requestBody: { game_id: 3 }, ms: 1500, times: 1 })
  await rowOf(page, 'No Finish').locator('[data-testid=action-achievements]').click()
  await dialog.locator('[data-testid=achievements-loading]').waitFor()
  await closeDialog(page)
  const other = await openAchievements(page, 'DOOM')
  assert.equal(await other.locator('[data-testid=combined-card]').count(), 3)
  await until(() => requests('game-combined-achievements/').some(r => r.body.game_id === 3), 'game A\'s late loads')
  await sleep(150)
  assert.equal(await other.locator('[data-testid=achievements-heading]').innerText(), 'Достижения для игры DOOM')
  assert.equal(await other.locator('[data-testid=combined-card]').count(), 3)
  assert.equal(await other.locator('[data-testid=achievements-missing], [data-testid=achievements-failed]').count(), 0)
})

const relink = page => page.locator('[data-testid=relink-dialog]')

test('re-link: a refused check, a fresh opening, the second step and the save', async () => {
  const page = await gamesPage()
  await page.locator('.p-paginator-rpp-options').click()
  await page.locator('.p-dropdown-item', { hasText: /^20$/ }).click()
  await waitReads(page, 2)
  await page.locator('[data-testid=list-search]').fill('o')
  await waitReads(page, 3)

  await rowOf(page, 'No Finish').locator('[data-testid=action-relink]').click()
  await relink(page).waitFor()
  assert.equal(await relink(page).locator('[data-testid=relink-title]').innerText(), 'No Finish')
  await relink(page).locator('[data-testid=relink-igdb]').fill('999')
  await relink(page).locator('[data-testid=relink-check]').click()
  await relink(page).locator('[data-testid=relink-error]', { hasText: 'нет' }).waitFor()
  assert.deepEqual(requests('igdb-check/')[0].body, { igdbId: '999', gameId: 3 })
  assert.equal(await relink(page).locator('[data-testid=relink-check]').count(), 1, 'still the first step')
  await closeDialog(page)

  await rowOf(page, 'DOOM').locator('[data-testid=action-relink]').click()
  await relink(page).waitFor()
  assert.equal(await relink(page).locator('[data-testid=relink-igdb]').inputValue(), '')
  assert.equal(await relink(page).locator('[data-testid=relink-error]').count(), 0)
  await relink(page).locator('[data-testid=relink-igdb]').fill('123')
  await world.fixture.control('delay', { path: '/api/admin/igdb-check/', ms: 300, times: 1 })
  await relink(page).locator('[data-testid=relink-check]').dblclick()
  await relink(page).locator('[data-testid=relink-save]').waitFor()
  assert.equal(requests('igdb-check/').length, 2, 'one check for a double press')
  assert.deepEqual(requests('igdb-check/')[1].body, { igdbId: '123', gameId: 1 })
  assert.equal((await relink(page).locator('p', { hasText: 'Это данные игры' }).innerText()).trim(), 'Это данные игры от IGDB ID: 123')
  assert.equal((await relink(page).locator('p', { hasText: 'Они будут' }).innerText()).trim(), 'Они будут обновлены для игры DOOM')
  assert.equal(await relink(page).locator('[data-testid=relink-picture]').getAttribute('src'), 'https://images.igdb.example/cover/123.jpg')
  assert.equal(await relink(page).locator('[data-testid=relink-name] input, input[data-testid=relink-name]').inputValue(), 'DOOM Eternal')
  const coop = relink(page).locator('[data-testid=relink-coop]')
  assert.equal(await coop.locator('input').isChecked(), true)
  await coop.click()
  assert.equal(await coop.locator('input').isChecked(), false)

  const before = reads().length
  await world.fixture.control('delay', { path: '/api/admin/save-game/', ms: 300, times: 1 })
  await relink(page).locator('[data-testid=relink-save]').dblclick()
  await relink(page).waitFor({ state: 'hidden' })
  await waitReads(page, before + 1)
  assert.equal(requests('save-game/').length, 1)
  assert.equal(requests('save-game/')[0].method, 'PATCH')
  assert.deepEqual(requests('save-game/')[0].body, { igdb_id: '123', title: 'DOOM Eternal', max_players: 2, cooperative: false, game_id: 1 })
  assert.match(lastQuery(), /^\?page=1&page_size=20&search=o&_=\d+$/)
  await rowOf(page, 'DOOM Eternal').waitFor()
})

test('re-link: a check answered after a reopen or an edit of the box fills nothing, and the save sends the id checked', async () => {
  const page = await gamesPage()
  const answered = () => page.waitForResponse(r => r.url().includes('/api/admin/igdb-check/'))
  const firstStep = async (what) => {
    assert.equal(await relink(page).locator('[data-testid=relink-save]').count(), 0, what)
    assert.equal(await relink(page).locator('[data-testid=relink-check]').isEnabled(), true, what)
    assert.equal(await relink(page).locator('[data-testid=relink-error]').count(), 0, what)
  }

  // Checked on DOOM, closed, and opened again on another game before the reply.
  await rowOf(page, 'DOOM').locator('[data-testid=action-relink]').click()
  await relink(page).locator('[data-testid=relink-igdb]').fill('123')
  await world.fixture.control('delay', { path: '/api/admin/igdb-check/', hold: true })
  await relink(page).locator('[data-testid=relink-check]').click()
  await until(() => requests('igdb-check/').length === 1, 'the check')
  await closeDialog(page)
  await relink(page).waitFor({ state: 'hidden' })
  await rowOf(page, 'No Finish').locator('[data-testid=action-relink]').click()
  await relink(page).waitFor()
  assert.equal(await relink(page).locator('[data-testid=relink-title]').innerText(), 'No Finish')
  await firstStep('a fresh opening')
  const late = answered()
  await world.fixture.control('release', { path: '/api/admin/igdb-check/' })
  await late
  await sleep(100)
  await firstStep('after the late reply')
  assert.equal(await relink(page).locator('[data-testid=relink-igdb]').inputValue(), '')

  // The box edited while its check runs: that reply is dropped too.
  await relink(page).locator('[data-testid=relink-igdb]').fill('123')
  await world.fixture.control('delay', { path: '/api/admin/igdb-check/', hold: true })
  await relink(page).locator('[data-testid=relink-check]').click()
  await until(() => requests('igdb-check/').length === 2, 'the second check')
  await relink(page).locator('[data-testid=relink-igdb]').fill('124')
  const edited = answered()
  await world.fixture.control('release', { path: '/api/admin/igdb-check/' })
  await edited
  await sleep(100)
  assert.equal(await relink(page).locator('[data-testid=relink-save]').count(), 0, 'the edited box asks for its own check')

  // Its own check, then the save: the id checked onto the game shown.
  await relink(page).locator('[data-testid=relink-igdb]').fill('123')
  await relink(page).locator('[data-testid=relink-check]').click()
  await relink(page).locator('[data-testid=relink-save]').click()
  await relink(page).waitFor({ state: 'hidden' })
  assert.equal(requests('save-game/').length, 1)
  assert.deepEqual(requests('igdb-check/').map(r => r.body), [{ igdbId: '123', gameId: 1 }, { igdbId: '123', gameId: 3 }, { igdbId: '123', gameId: 3 }])
  assert.deepEqual(requests('save-game/')[0].body, { igdb_id: '123', title: 'DOOM Eternal', max_players: 2, cooperative: true, game_id: 3 })
})

test('achievements: a save answered after the dialog moved to another game leaves that game\'s lists shown', async () => {
  const page = await gamesPage()
  const dialog = await openAchievements(page, 'DOOM')
  await dialog.locator('[data-testid=combined-card]').first().locator('[data-testid=card-edit]').click()
  await editor(page).waitFor()
  await world.fixture.control('delay', { path: '/api/admin/edit-achieve/', hold: true })
  await editor(page).locator('[data-testid=editor-save]').click()
  await until(() => edits().length === 1, 'the save')
  await closeDialog(page)
  await editor(page).waitFor({ state: 'hidden' })
  await closeDialog(page)
  await dialog.waitFor({ state: 'hidden' })
  const other = await openAchievements(page, 'No Finish')
  const doomReads = () => requests('game-achievements/').filter(r => r.body.game_id === 1).length
  const before = doomReads()
  const late = page.waitForResponse(r => r.url().includes('/api/admin/edit-achieve/'))
  await world.fixture.control('release', { path: '/api/admin/edit-achieve/' })
  await late
  await sleep(300)
  assert.equal(doomReads(), before, 'no re-read of the game no longer shown')
  assert.equal(await other.locator('[data-testid=achievements-heading]').innerText(), 'Достижения для игры No Finish')
  assert.equal(await other.locator('[data-testid=achievements-loading]').count(), 0)
  assert.equal(await other.locator('[data-testid=achievements-platforms], [data-testid=achievements-combined], [data-testid=achievements-missing]').count() > 0, true)
})

test('Escape in the achievement editor closes the editor only; the next one closes the achievements dialog', async () => {
  const page = await gamesPage()
  const dialog = await openAchievements(page, 'DOOM')
  await dialog.locator('[data-testid=combined-card]').first().locator('[data-testid=card-edit]').click()
  await editor(page).waitFor()
  await page.keyboard.press('Escape')
  await editor(page).waitFor({ state: 'hidden' })
  await sleep(200)
  assert.equal(await dialog.isVisible(), true)
  await page.keyboard.press('Escape')
  await dialog.waitFor({ state: 'hidden' })
  assert.equal(edits().length, 0)
})

const check = page => page.locator('[data-testid=check-dialog]')
const box = (page, name) => check(page).locator(`[data-testid=check-${name}]`)

test('check dialog: boxes from the row, the three saves, their alerts, kept values and double presses', async () => {
  const page = await gamesPage()
  await rowOf(page, 'No Finish').locator('[data-testid=action-check]').click()
  await check(page).waitFor()
  assert.equal(await check(page).locator('[data-testid=check-title]').innerText(), 'No Finish')
  assert.deepEqual(await Promise.all(['stra', 'hltb', 'trua', 'psnp', 'playthroughs'].map(n => box(page, n).inputValue())),
    ['', '', '/games/no-finish', 'https://psnprofiles.example/guide/1', ''])
  assert.equal(await check(page).locator('[data-testid=check-extra-item]').count(), 0)
  assert.equal(await box(page, 'stra').getAttribute('placeholder'), '/games/XXXXXXXXXX')
  await closeDialog(page)

  await rowOf(page, 'DOOM').locator('[data-testid=action-check]').click()
  await check(page).waitFor()
  assert.deepEqual(await check(page).locator('[data-testid=check-extra-item]').evaluateAll(items => items.map(i => [i.querySelector('b').textContent, i.querySelector('p').textContent])),
    [['Количество часов', 'Около 30 часов'], ['Описание сложности', 'Средняя'], ['Описание прохождений', 'Одно прохождение']])
  const readsBefore = reads().length

  await box(page, 'stra').fill('/games/doom')
  await check(page).locator('[data-testid=check-save-scrape]').click()
  await until(() => page.dialogs.length === 1, 'the alert')
  assert.deepEqual(requests('edit-parse/')[0].body,
    { scrapGameId: 1, scrapSTRA: '/games/doom', scrapTRUA: '', scrapHLTB: 'DOOM (2016)', scrapPSNP: '' })
  assert.deepEqual(page.dialogs[0], { type: 'alert', message: 'Игра успешно изменена!' })

  await box(page, 'mainCompletionHours').fill('14')
  await check(page).locator('[data-testid=check-save-info]').click()
  await until(() => page.dialogs.length === 2, 'the alert')
  assert.deepEqual(page.dialogs[1].message, 'Игра успешно изменена!')
  const info = {
    GameId: 1, gameInfoCompletionist: 30, gameInfoPlaythroughs: 1, gameInfoPlatinumDifficulty: 5, gameInfoMainCompletionHours: '14',
    gameInfoMainExtraHours: 18, gameInfoPlaythroughDescription: 'Пропускаемых нет',
  }
  assert.deepEqual(requests('edit-info/')[0].body, info)

  // The row is not read again; reopening shows what the saves sent, and saving again sends it.
  await closeDialog(page)
  await rowOf(page, 'DOOM').locator('[data-testid=action-check]').click()
  await check(page).waitFor()
  assert.equal(await box(page, 'mainCompletionHours').inputValue(), '14')
  assert.equal(await box(page, 'stra').inputValue(), '/games/doom')
  await check(page).locator('[data-testid=check-save-info]').click()
  await until(() => page.dialogs.length === 3, 'the alert')
  assert.deepEqual(requests('edit-info/')[1].body, info)

  await world.fixture.control('delay', { path: '/api/admin/confirm-game/', ms: 300, times: 1 })
  await check(page).locator('[data-testid=check-confirm]').dblclick()
  await until(() => page.dialogs.length === 4, 'the alert')
  await sleep(200)
  assert.equal(requests('confirm-game/').length, 1)
  assert.deepEqual(requests('confirm-game/')[0].body, { GameId: 1 })
  assert.deepEqual(page.dialogs[3], { type: 'alert', message: 'Игра успешно подтверждена!' })

  // Failures, each with its own alert; double presses send once.
  for (const [button, path, text] of [
    ['check-save-scrape', 'edit-parse/', 'Ошибка. пропусти игру, без тех специалиста не разобратся!'],
    ['check-save-info', 'edit-info/', 'Ошибка.'],
    ['check-confirm', 'confirm-game/', 'Ошибка.'],
  ]) {
    for (const [status, body] of [[200, { success: false }], [500, { detail: 'x' }]]) {
      const count = requests(path).length
      const alerts = page.dialogs.length
      await world.fixture.control('delay', { path: `/api/admin/${path}`, ms: 300, times: 1 })
      await world.fixture.control('fail', { path: `/api/admin/${path}`, status, body, times: 1 })
      await check(page).locator(`[data-testid=${button}]`).dblclick()
      await until(() => page.dialogs.length === alerts + 1, `the alert of ${path}`)
      await sleep(100)
      assert.equal(requests(path).length, count + 1, `${path} once`)
      assert.equal(page.dialogs.at(-1).message, text)
    }
  }
  assert.ok(await check(page).isVisible(), 'the dialog stays open')
  assert.equal(reads().length, readsBefore, 'the list is not read again')
  assert.equal(await rowOf(page, 'DOOM').locator('[data-testid=game-info]').innerText(), '', 'the row keeps its marks until a read')
})

test('delete: the question, declining, a delete, a refused one and a double press', async () => {
  const page = await gamesPage()
  page.answer = false
  await rowOf(page, 'Bare Game').locator('[data-testid=action-delete]').click()
  await until(() => page.dialogs.length === 1, 'the question')
  assert.deepEqual(page.dialogs[0], { type: 'confirm', message: 'Вы уверены, что хотите удалить игру "Bare Game"?' })
  await sleep(100)
  assert.equal(requests('delete-game/').length, 0)

  page.answer = true
  const before = reads().length
  await world.fixture.control('delay', { path: '/api/admin/delete-game/', ms: 300, times: 1 })
  await rowOf(page, 'Bare Game').locator('[data-testid=action-delete]').dblclick()
  await waitReads(page, before + 1)
  assert.equal(page.dialogs.length, 2, 'one question')
  assert.equal(requests('delete-game/').length, 1)
  assert.deepEqual(requests('delete-game/')[0].body, { game_id: 4 })
  assert.equal(await rowOf(page, 'Bare Game').count(), 0)
  assert.equal(await counter(page), 'Найдено: 5')

  await rowOf(page, 'Stuck Game').locator('[data-testid=action-delete]').click()
  const failed = page.locator('[data-testid=delete-failed]')
  await failed.waitFor()
  assert.equal(await failed.locator('.p-dialog-title').innerText(), 'Игра не удалена')
  assert.match(await failed.innerText(), /Ошибка при удалении игры/)
  assert.equal(reads().length, before + 1, 'the list stays')
  assert.equal(await rowOf(page, 'Stuck Game').count(), 1)
})

test('a title with markup shows as text in the row, the dialogs and the question, and runs nothing', async () => {
  const page = await gamesPage()
  await page.evaluate(() => { window.alertCalls = 0; const alert = window.alert; window.alert = (...a) => { window.alertCalls += 1; alert(...a) } })
  const row = rowOf(page, XSS)
  assert.equal(await row.locator('[data-testid=game-title]').innerText(), XSS)

  await row.locator('[data-testid=action-check]').click()
  assert.equal(await check(page).locator('[data-testid=check-title]').innerText(), XSS)
  await closeDialog(page)
  await row.locator('[data-testid=action-relink]').click()
  assert.equal(await relink(page).locator('[data-testid=relink-title]').innerText(), XSS)
  await closeDialog(page)
  const dialog = await openAchievements(page, XSS)
  assert.equal(await dialog.locator('[data-testid=achievements-heading]').innerText(), `Достижения для игры ${XSS}`)
  assert.match(await dialog.locator('[data-testid=combined-card]').innerText(), /<img src=x onerror=alert\(1\)>/)
  await closeDialog(page)

  page.answer = false
  await row.locator('[data-testid=action-delete]').click()
  await until(() => page.dialogs.length === 1, 'the question')
  assert.equal(page.dialogs[0].message, `Вы уверены, что хотите удалить игру "${XSS}"?`)
  await sleep(200)
  assert.equal(await page.locator('img[src="x"]').count(), 0)
  assert.equal(await page.evaluate(() => window.alertCalls), 0)
  assert.equal(page.dialogs.filter(d => d.type === 'alert').length, 0)
})

test('the editor: a save answered after another achievement\'s editor was opened leaves that editor open and unmarked', async () => {
  const page = await gamesPage()
  const dialog = await openAchievements(page, 'DOOM')
  const cards = dialog.locator('[data-testid=combined-card]')
  const title = () => editor(page).locator('[data-testid=editor-title]').inputValue()
  for (const [outcome, fail] of [['saved', null], ['refused', { status: 400, body: { error: 'bad' } }]]) {
    const count = edits().length
    await cards.nth(0).locator('[data-testid=card-edit]').click()
    await editor(page).waitFor()
    const saved = edits().length
    await world.fixture.control('delay', { path: '/api/admin/edit-achieve/', hold: true })
    if (fail) await world.fixture.control('fail', { path: '/api/admin/edit-achieve/', ...fail, times: 1 })
    await editor(page).locator('[data-testid=editor-save]').click()
    await until(() => edits().length === saved + 1, `${outcome}: the save`)
    assert.equal(edits().at(-1).body.achievement_id, 77)
    await editor(page).locator('[data-testid=editor-cancel]').click()
    await editor(page).waitFor({ state: 'hidden' })
    await cards.nth(1).locator('[data-testid=card-edit]').click()
    await editor(page).waitFor()
    const other = await title()
    const answered = page.waitForResponse(r => r.url().includes('/api/admin/edit-achieve/'))
    await world.fixture.control('release', { path: '/api/admin/edit-achieve/' })
    await answered
    if (!fail) await until(() => requests('game-combined-achievements/').length >= 2, `${outcome}: the re-read`)
    await page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))
    assert.ok(await editor(page).isVisible(), `${outcome}: the other editor stays`)
    assert.equal(await title(), other)
    assert.equal(await editor(page).locator('[data-testid=editor-error]').count(), 0, `${outcome}: no failure on the other editor`)
    assert.equal(edits().length, count + 1)
    await editor(page).locator('[data-testid=editor-cancel]').click()
    await editor(page).waitFor({ state: 'hidden' })
  }
})

test('check dialog: a save held for one game leaves another game\'s buttons free, and its alert names its game', async () => {
  const page = await gamesPage()
  const button = name => check(page).locator(`[data-testid=${name}]`)
  const busy = name => button(name).evaluate(b => b.disabled)
  await rowOf(page, 'DOOM').locator('[data-testid=action-check]').click()
  await check(page).waitFor()
  await world.fixture.control('delay', { path: '/api/admin/confirm-game/', hold: true })
  await button('check-confirm').click()
  await until(() => requests('confirm-game/').length === 1, 'the held confirmation')
  assert.equal(await busy('check-confirm'), true)
  await closeDialog(page)
  await check(page).waitFor({ state: 'hidden' })

  await rowOf(page, 'No Finish').locator('[data-testid=action-check]').click()
  await check(page).waitFor()
  assert.equal(await check(page).locator('[data-testid=check-title]').innerText(), 'No Finish')
  assert.deepEqual(await Promise.all(['check-save-scrape', 'check-save-info', 'check-confirm'].map(busy)), [false, false, false])
  await world.fixture.control('release', { path: '/api/admin/confirm-game/' })
  await until(() => page.dialogs.length === 1, 'the first game\'s alert')
  assert.deepEqual(page.dialogs[0], { type: 'alert', message: 'DOOM: Игра успешно подтверждена!' })
  assert.deepEqual(requests('confirm-game/').map(r => r.body), [{ GameId: 1 }])

  // This game's own confirmation is its own, and its alert is the plain one.
  await button('check-confirm').click()
  await until(() => page.dialogs.length === 2, 'the second game\'s alert')
  assert.deepEqual(page.dialogs[1], { type: 'alert', message: 'Игра успешно подтверждена!' })
  assert.equal(requests('confirm-game/').at(-1).body.GameId === 1, false)

  // Back on the first game: nothing of its own is under way any more.
  await closeDialog(page)
  await rowOf(page, 'DOOM').locator('[data-testid=action-check]').click()
  await check(page).waitFor()
  assert.equal(await busy('check-confirm'), false)
})
