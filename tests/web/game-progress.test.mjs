// The per-game progress page in Chromium against the built client and the
// fixture backend: the card, the blocks "Прохождение" and "Достижения" with
// their saves, the achievement counts and the game's timeline.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

// One page for the whole file.
let page
const suite = pageSuite({
  async prepare(world) {
    page = await world.page()
    await seedSession(page, world.fixture.state.tokens.regular)
  },
})
const { world } = suite

const GAME = 'Северный предел'
const DETAILS = '/api/account/game-details/'
const READS = [DETAILS, '/api/account/game-history/', '/api/account/game-achievements/']
const content = () => page.getByTestId('my-progress')
const finishBlock = () => page.getByTestId('block-finish')
const achievementsBlock = () => page.getByTestId('block-achievements')
const detailBodies = () => suite.sent(null, DETAILS).map(r => r.body)
const saves = () => detailBodies().filter(b => Object.keys(b).length > 1)
const stored = () => world.fixture.state.gameDetails['regular:7']
const lines = async locator => (await locator.innerText()).split('\n').map(l => l.trim()).filter(Boolean)
const has = async (locator, text) => (await locator.getByText(text, { exact: true }).count()) > 0

// The player's record and details of game 7, then the page, loaded and read.
async function openProgress({ record = {}, details, omit, rows, history } = {}) {
  await suite.reset()
  await world.fixture.control('user-game', { game_id: 7, record: { game_id: 7, total_hours: 5, current_status: 'Играю', platform_info: [{ title: 'Steam' }], latest_played: '2024-05-21', ...record } })
  if (details || omit) await world.fixture.control('game-details', { game_id: 7, details: details ?? {}, omit })
  if (rows) await world.fixture.control('game-achievements', { game_id: 7, rows })
  if (history) await world.fixture.control('game-history', { game_id: 7, entries: history })
  await open(page, world.web.url, '/games/7/my-progress')
  await content().getByTestId('my-progress-content').waitFor()
  await until(() => READS.every(p => world.fixture.state.requests.some(r => r.path === p)), 'the three reads')
  await page.waitForLoadState('networkidle')
}

test('the hour rules: under an hour, exactly one, and a finished game under an hour', async () => {
  await openProgress({ record: { total_hours: 0.5 } })
  assert.ok(await has(finishBlock(), 'Ты провёл в этой игре меньше часа'))
  assert.ok(await has(finishBlock(), 'Хочу попробовать'))
  assert.ok(!(await has(finishBlock(), 'Планируешь пройти игру?')))
  await finishBlock().getByText('Хочу попробовать', { exact: true }).click()
  await until(() => saves().length === 1, 'the want-to-play save')
  assert.equal(saves()[0].want_to_play, true)

  await openProgress({ record: { total_hours: 1 } })
  assert.ok(!(await has(finishBlock(), 'Ты провёл в этой игре меньше часа')))
  assert.ok(await has(finishBlock(), 'Планируешь пройти игру?'))
  assert.equal(await finishBlock().getByTestId('finish-selector').locator('button').allInnerTexts().then(t => t.join('|')), 'Нет|Не знаю|Да')
  assert.ok(await has(achievementsBlock(), 'Планируешь получить их?'))

  await openProgress({ record: { total_hours: 0.5 }, details: { game_finish: 'finish_success' } })
  assert.ok(await has(finishBlock(), 'Ты прошел(-ла) эту игру'))
  for (const absent of ['Ты провёл в этой игре меньше часа', 'Ты пока не прошёл(ла) эту игру', 'Главная причина отказа']) {
    assert.ok(!(await has(finishBlock(), absent)), absent)
  }
  assert.ok(await has(achievementsBlock(), 'Наиграй больше часа, чтобы активировать больше возможностей'))
  assert.equal(await page.title(), `${GAME} — Мой прогресс | Норвалис`)
  assert.equal(await page.locator('meta[name=description]').getAttribute('content'), 'Обновления, обсуждения, новости и события по игре.')
})

test('the finish plan, the rating and the return plan, each saved with the whole record', async () => {
  await openProgress({ details: { game_finish: 'finish_will', main_completion_hours: 30, platinum_difficulty: 6, playthroughs: 2, completionist_hours: 60, playthrough_description: 'Два прохождения' } })
  const no = finishBlock().getByTestId('finish-selector').locator('[data-code=finish_not]')
  await no.click()
  await finishBlock().getByText('Главная причина отказа').waitFor()
  await no.click()
  await until(() => saves().length === 2, 'two saves')
  assert.equal(saves()[0].game_finish, 'finish_not')
  assert.equal(saves()[1].game_finish, null)
  assert.equal(await finishBlock().getByText('Главная причина отказа').count(), 0)
  assert.equal(await no.getAttribute('aria-pressed'), 'false')
  for (const body of saves()) {
    assert.equal(Object.keys(body).length, 16)
    assert.equal(body.main_completion_hours, 30)
    for (const never of ['platinum_difficulty', 'playthroughs', 'completionist_hours', 'playthrough_description']) assert.ok(!(never in body), never)
  }
  assert.ok(await has(achievementsBlock(), 'Два прохождения'))

  await openProgress({ details: { game_finish: 'finish_success', rating: 'rating_not_set' } })
  assert.equal(await page.locator('input[type=radio][name=ratingGame]').count(), 6)
  assert.equal(await page.getByTestId('rating-explanation').locator('.rating-heading').innerText(), 'Не оценено')
  assert.ok(!(await has(finishBlock(), 'Почему такая оценка?')))
  await page.locator('.rating-choice').nth(5).click()
  await finishBlock().getByText('Почему такая оценка?').waitFor()
  assert.equal(await page.getByTestId('rating-explanation').locator('.rating-heading').innerText(), 'Мой ТОП')
  await until(() => saves().length === 1, 'the rating save')
  assert.equal(saves()[0].rating, 'rating_top')
  assert.equal(saves()[0].game_finish, 'finish_success')
  await finishBlock().getByText('Не хвалю игру').click()
  await finishBlock().getByText('За что похвала?').waitFor()
  assert.ok(await has(finishBlock(), 'Вернёшься в неё?'))
  await until(() => saves().length === 2, 'the praise save')
  assert.equal(stored().game_finish, 'finish_success')
  assert.equal(stored().rating_pohavala, true)

  await openProgress({ details: { game_finish: 'finish_success' }, omit: ['rating'] })
  assert.equal(await page.locator('input[name=ratingGame]').count(), 0)
  assert.ok(await has(finishBlock(), 'Вернёшься в неё?'))

  await openProgress({ details: { game_dlc: 'dlc_will', game_return_description: 'за DLC', rating_pohavala: true } })
  assert.ok(await has(finishBlock(), 'Вернусь чтобы:'))
  assert.equal(await finishBlock().getByTestId('return-reason').inputValue(), 'за DLC')
  for (const absent of ['Вернёшься в неё?', 'За что похвала?', ' Похвалю игру ']) assert.ok(!(await has(finishBlock(), absent)), absent)
})

test('typing while the first save is held: one save per letter, in order, and the last is stored', async () => {
  await openProgress({ details: { game_finish: 'finish_not' } })
  await world.fixture.control('delay', { method: 'POST', path: DETAILS, ms: 1500, times: 1 })
  await finishBlock().getByTestId('finish-reason').pressSequentially('нет')
  await until(() => saves().length === 3 && stored().game_not_finish_reason === 'нет', 'three saves ending "нет"')
  assert.deepEqual(saves().map(b => b.game_not_finish_reason), ['н', 'не', 'нет'])
  // The later saves waited for the held one.
  const at = suite.requests(r => r.path === DETAILS && Object.keys(r.body).length > 1).map(r => r.at)
  assert.ok(at[1] - at[0] >= 1400, `the second save left ${at[1] - at[0]} ms after the first`)
})

test('a failed read saves only the switch; the favourite reaches the local list only after a stored save', async () => {
  const seeded = { rating: 'rating_great', game_finish: 'finish_will', rating_description: 'сюжет', game_not_finish_reason: 'долго' }
  await world.fixture.control('game-details', { game_id: 7, details: seeded })
  await world.fixture.control('fail', { method: 'POST', path: DETAILS, status: 500, times: 1 })
  await open(page, world.web.url, '/games/7/my-progress')
  await until(() => world.fixture.state.requests.some(r => r.path === DETAILS), 'the details read')
  await page.waitForLoadState('networkidle')
  const favourite = page.getByRole('switch', { name: /Сделать избранной/ })
  assert.equal(await favourite.isChecked(), false)
  await favourite.click()
  await until(() => saves().length === 1, 'the favourite save')
  assert.deepEqual(saves()[0], { game_id: 7, game_favorite: true })
  assert.deepEqual({ ...stored(), game_favorite: undefined }, { ...stored(), ...seeded, game_favorite: undefined })
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('gamePreferences') ?? '{}').favorites?.includes(7))

  await openProgress()
  const before = await page.evaluate(() => localStorage.getItem('gamePreferences'))
  await world.fixture.control('fail', { method: 'POST', path: DETAILS, status: 500, times: 1 })
  await page.getByRole('switch', { name: /Сделать избранной/ }).click()
  await until(() => saves().length === 1, 'the failed save')
  await page.getByTestId('progress-save-failed').waitFor()
  assert.equal(await page.evaluate(() => localStorage.getItem('gamePreferences')), before)
  // The switch shows what is stored, not the choice that was lost.
  assert.equal(await page.getByRole('switch', { name: /Сделать избранной/ }).isChecked(), false)
})

test('a failed save says so and puts the control back; a reload shows the same; a 401 shows the sign-in page', async () => {
  // A connection that drops every try: the browser itself sends a request
  // again when a kept-alive connection drops it.
  for (const failure of [{ status: 0, times: 10 }, { status: 500, times: 1 }]) {
    await openProgress({ details: { game_finish: 'finish_will' } })
    await world.fixture.control('fail', { method: 'POST', path: DETAILS, ...failure })
    await page.getByRole('switch', { name: /Скрыть игру/ }).click()
    const message = page.getByTestId('progress-save-failed')
    await message.waitFor()
    assert.equal((await message.innerText()).trim(), 'Не удалось сохранить. Попробуй ещё раз.', `${failure.status}`)
    assert.equal(await page.getByRole('switch', { name: /Скрыть игру/ }).isChecked(), false, `${failure.status}`)
    assert.notEqual(stored()?.game_hidden, true)
    if (failure.status === 0) continue
    // The next change clears the message and is stored.
    await page.getByRole('switch', { name: /Скрыть игру/ }).click()
    await until(() => stored()?.game_hidden === true, 'the stored retry')
    assert.equal(await message.count(), 0)
    await open(page, world.web.url, '/games/7/my-progress')
    await content().getByTestId('my-progress-content').waitFor()
    await page.waitForLoadState('networkidle')
    assert.equal(await page.getByRole('switch', { name: /Скрыть игру/ }).isChecked(), true)
  }

  await openProgress()
  await world.fixture.control('fail', { method: 'POST', path: DETAILS, status: 401, times: 1 })
  await page.getByRole('switch', { name: /Сделать избранной/ }).click()
  await page.waitForFunction(() => location.pathname + location.search === '/account/auth?returnUrl=%2Fgames%2F7%2Fmy-progress')
  await page.getByText('Войти через Норвалис').waitFor()
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('auth')).accessToken), null)
  // The next test signs in again.
  await page.evaluate(t => localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: t })), world.fixture.state.tokens.regular)
})

test('the counts are those of the platform with the latest unlock; a fully achieved game shows none', async () => {
  const row = (id, date, flags, achieved = date !== null) => ({ platform_info_id: id, date_unlocked: date, achieved, achievement_details: flags })
  const counts = () => achievementsBlock().getByTestId('achievement-counts').locator('.progress-figure').allInnerTexts()
  await openProgress({
    rows: [
      row(101, '2023-01-01T10:00:00Z', { missable: true }), row(101, '2023-01-01T11:00:00Z', { collectable: true }),
      row(201, null, { missable: true }), row(201, '2024-05-01T10:00:00Z', { collectable: true }), row(201, null, { collectable: true }),
    ],
  })
  assert.deepEqual((await counts()).map(t => t.replace(/\s+/g, ' ')), ['0 / 1 пропуск. трофеи', '1 / 2 собир. трофеи'])

  await openProgress({
    rows: [row(302, '2024-01-01T00:00:00Z', { collectable: true }), row(301, '2024-01-01T00:00:00Z', { missable: true })],
  })
  assert.deepEqual((await counts()).map(t => t.replace(/\s+/g, ' ')), ['1 / 1 пропуск. трофеи'])

  await openProgress({
    details: { game_platinum: 'platinum_success', platinum_difficulty: 6, playthroughs: 1, completionist_hours: 55, playthrough_description: 'Один раз' },
    rows: [row(101, '2023-01-01T10:00:00Z', { missable: true })],
  })
  assert.ok(await has(achievementsBlock(), 'Ты получил все достижения в базовой игре!'))
  for (const absent of ['platinum-selector', 'platinum-estimates', 'achievement-counts', 'playthrough-note']) {
    assert.equal(await achievementsBlock().getByTestId(absent).count(), 0, absent)
  }
})

test('the card: status lines, platforms and the last launch', async () => {
  const card = () => page.getByTestId('progress-card')
  await openProgress({ record: { current_status: 'Пылится', platform_info: [{ title: 'Steam' }, { title: 'Switch' }, { title: 'Xbox' }], latest_played: '1970-01-01' } })
  assert.deepEqual(await lines(card().getByTestId('progress-status')), ['Пылится', 'больше 10 дней без запуска'])
  assert.equal(await card().locator('.status-dusty .fa-play').count(), 1)
  assert.equal((await card().getByTestId('progress-last').innerText()).trim(), 'последний вход 01.01.70')
  assert.equal((await card().getByTestId('progress-hours').innerText()).replace(/\s+/g, ' ').trim(), 'наиграно 5 часов')
  assert.deepEqual(await card().locator('.progress-platform').evaluateAll(spans => spans.map(s => s.querySelector('i')?.className ?? '')),
    ['fa-brands fa-steam', '', 'fa-brands fa-xbox'])

  await openProgress({ record: { current_status: 'Не запускается' } })
  assert.equal((await card().getByTestId('progress-status').innerText()).trim(), 'Не запускается')
  assert.equal(await card().getByTestId('progress-status').locator('i').count(), 0)
})

test('the timeline: its own wording, markers by what an entry carries, and an empty one', async () => {
  const entries = () => page.getByTestId('history-entry')
  await openProgress({
    history: [
      { status: 4, total_hours: 12 },
      { total_hours: -1 },
      { total_hours: 0, timestamp: '2024-03-05T12:00:00' },
      { note_type: 'minus', title: 'Баги на мосту' },
      { note_type: 'plus' },
    ],
  })
  assert.equal(await entries().count(), 5)
  const first = entries().nth(0)
  assert.equal(await first.locator('.history-status').textContent(), 'Заброшено ')
  assert.equal(await first.locator('.history-launch').innerText(), 'запуск (наиграно: 12 часов)')
  assert.deepEqual(await first.locator('.game-history-marker i').evaluateAll(l => l.map(i => i.className)),
    ['status fa-light fa-snowflake', 'total_hours fa-solid fa-circle'])
  assert.deepEqual(await entries().nth(1).locator('.game-history-marker i').evaluateAll(l => l.map(i => i.className)), ['total_hours fa-solid fa-circle'])
  assert.equal(await entries().nth(1).locator('.history-launch').count(), 0)
  assert.equal(await entries().nth(2).locator('.game-history-marker i').count(), 0)
  assert.equal((await entries().nth(2).innerText()).trim(), '05.03.24')
  assert.equal(await entries().nth(3).locator('.history-note.minus').innerText(), 'Баги на мосту')
  assert.equal(await entries().nth(4).locator('.history-note.plus').innerText(), 'подмечен плюс')

  await openProgress({ history: [] })
  const column = page.getByTestId('history-column')
  assert.deepEqual(await lines(column), ['Игровая история', 'начинается после подключения платформы к Норвалису'])
})

test('a visitor sees the not-played message and sends none of the reads; an unknown game is the 404 page', async () => {
  const visitor = await world.page()
  try {
    await open(visitor, world.web.url, '/games/7/my-progress')
    const notPlayed = visitor.getByTestId('game-not-played')
    await notPlayed.getByText('Ты в эту игру ещё не играл').waitFor()
    await notPlayed.getByText('Подключи свои игровые платформы, чтобы отслеживать прогресс').waitFor()
    assert.equal(await notPlayed.locator('.fa-circle-info').count(), 1)
    assert.ok(!world.fixture.state.requests.some(r => READS.includes(r.path)))

    await open(visitor, world.web.url, '/games/999/my-progress')
    await visitor.getByText('404 Ошибка').waitFor()
    await visitor.getByText('Игра не найдена', { exact: true }).waitFor()
  } finally {
    await visitor.close()
  }
  // A player whose record of the game answers an error has not played it either.
  await open(page, world.web.url, '/games/8/my-progress')
  await page.getByTestId('game-not-played').waitFor()
  assert.equal(await page.title(), 'Тихая гавань — Мой прогресс | Норвалис')
  assert.ok(!world.fixture.state.requests.some(r => READS.includes(r.path)))
})

test('20,000 timeline entries: a first batch, more only as the column is scrolled, keys answered between batches', async () => {
  const TOTAL = 20_000
  await openProgress({ history: Array.from({ length: TOTAL }, (_, i) => ({ status: 1 + (i % 4), total_hours: i })) })
  const drawnCount = () => page.getByTestId('history-entry').count()
  await page.getByTestId('history-entry').first().waitFor()
  // The page's turns go by and nothing more is drawn without a scroll.
  await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0))))
  const first = await drawnCount()
  assert.equal(first, 50)
  assert.equal(await page.getByTestId('batch-marker').count(), 1)

  // Each key press is taken in with the list drawn as far as it stands: the
  // page is not held by the entries still to come.
  await page.evaluate(() => {
    window.drawnAtKey = []
    window.addEventListener('keydown', () => window.drawnAtKey.push(document.querySelectorAll('[data-testid=history-entry]').length))
  })
  for (let batch = 1; batch <= 3; batch++) {
    await page.getByTestId('batch-marker').evaluate(marker => marker.scrollIntoView({ block: 'end' }))
    await page.waitForFunction(n => document.querySelectorAll('[data-testid=history-entry]').length >= n, first * (batch + 1))
    await page.keyboard.press('Shift')
  }
  const atKeys = await page.evaluate(() => window.drawnAtKey)
  assert.equal(atKeys.length, 3)
  for (const count of atKeys) assert.ok(count % 50 === 0 && count < TOTAL, `${count} drawn when a key came`)
  assert.ok(await drawnCount() < TOTAL)
  // The entries drawn follow the reply's order.
  assert.equal(await page.getByTestId('history-entry').nth(150).locator('.history-launch').innerText(), 'запуск (наиграно: 150 часов)')
})
