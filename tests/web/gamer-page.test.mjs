// The public gamer page in Chromium against the fixture: the record and the
// history read without the token under an encoded nickname, the error pages,
// the hidden profile, the sections, and the social actions for a visitor and
// for a signed-in viewer.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, until, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, sent: requests } = suite

const chatRequests = () => suite.requests(r => r.path.startsWith('/api/chat/'))

// A joining date so many calendar months ago, in the page's time zone (the machine's).
function monthsAgo(months) {
  const now = new Date()
  return new Date(now.getFullYear(), now.getMonth() - months, 1, 12).toISOString()
}

const gamer = (nickname, extra = {}) => ({
  id: '42', nickname, norvalis_level: 7, subscription_id: 1, subscription: 'Золотая', date_joined: monthsAgo(14),
  games_played: 10, total_hours: 321, ...extra,
})

async function openGamer(path, { records = {}, history = {}, token, chat, user } = {}) {
  await world.fixture.control('gamers', { records, history })
  if (chat) await world.fixture.control('chat', chat)
  if (user) await world.fixture.control('user', { user })
  const page = await world.page()
  if (token) await seedSession(page, world.fixture.state.tokens[token])
  await open(page, world.web.url, path)
  return page
}

function dialogs(page, answers = []) {
  const seen = []
  page.on('dialog', async (d) => {
    seen.push(d.message())
    if (answers.shift() === false) await d.dismiss()
    else await d.accept()
  })
  return seen
}

test('an encoded nickname: both reads as one segment and without the token; the title; the sections', async () => {
  const record = gamer('a b/c', {
    xbox_level: 1500, steam_level: 0, ps_level: 3, ps_platinum: 1, ps_gold: 2, ps_silver: 0, ps_bronze: 9,
    top_rated_games: [{ title: 'Hades', is_perfect: true, game_finish: 'finish_success', rating: 'rating_top', latest_platform: 'Nintendo', plus_notes: ['бои'], minus_notes: [] }],
    recent_games: [{ title: 'Celeste', rating: 'rating_not_set' }],
  })
  const page = await openGamer('/gamers/a%20b%2Fc', {
    records: { 'a b/c': record },
    history: { 'a b/c': { false: [{ event_type: 'game_finished', game_title: 'Hades', event_date: '2024-03-05T10:00:00' }] } },
    token: 'regular',
  })
  await page.locator('[data-testid=gamer-history] [data-testid=history-card]').waitFor()
  assert.equal(await page.title(), 'Профиль игрока a b/c | Норвалис')
  const reads = suite.requests(r => r.path.startsWith('/api/gamer'))
  assert.deepEqual(reads.map(r => r.path + r.query), ['/api/gamers/a%20b%2Fc', '/api/gamer/a%20b%2Fc/my-game-history/?is_advanced=false'])
  assert.deepEqual(reads.map(r => r.headers.authorization), [undefined, undefined])

  assert.equal(await page.locator('[data-testid=gamer-nickname]').innerText(), '@a b/c')
  assert.equal((await page.locator('[data-testid=gamer-membership]').innerText()).trim(), 'С нами уже 1 год и 2 месяца')
  assert.match(await page.locator('[data-testid=gamer-level]').getAttribute('class'), /gamer-tier-gold/)
  assert.equal((await page.locator('[data-testid=gamer-subscription]').innerText()).trim(), 'Золотая')
  assert.deepEqual((await page.locator('.gamer-counter strong').allInnerTexts()).map(t => t.trim()), ['10', '0', '0', '0', '321'])
  assert.deepEqual((await page.locator('[data-testid=gamer-platforms] .icon-badge').allInnerTexts()).map(t => t.trim()), ['1.5K', '3'])
  assert.deepEqual((await page.locator('[data-testid=gamer-trophies] .icon-badge').allInnerTexts()).map(t => t.trim()), ['1', '2', '0', '9'])
  const top = page.locator('[data-testid=top-game]')
  assert.equal(await top.locator('[data-testid=top-mark]').getAttribute('title'), 'Совершенная игра')
  assert.equal((await top.locator('[data-testid=top-rating]').innerText()).trim(), 'топ')
  assert.equal(await top.locator('.gamer-top-platform').getAttribute('class'), 'fa-light fa-gamepad gamer-top-platform')
  assert.equal(await page.locator('[data-testid=recent-game] img').getAttribute('alt'), 'No image')
  assert.equal(await page.locator('[data-testid=recent-game] .gamer-recent-rating').count(), 0)

  // The switch asks again with is_advanced=true; an empty answer removes the section for good.
  await page.getByText('Показать дополнительную историю').click()
  await page.locator('[data-testid=gamer-history]').waitFor({ state: 'detached' })
  assert.equal(requests('GET', '/api/gamer/a%20b%2Fc/my-game-history/').at(-1).query, '?is_advanced=true')
})

test('levels and counters at their edges; an empty history leaves no section', async () => {
  const page = await openGamer('/gamers/edge', {
    records: { edge: { nickname: 'edge', norvalis_level: 0, xbox_level: 999, ps_level: 0, ps_gold: 5, date_joined: monthsAgo(254) } },
  })
  await until(() => requests('GET', '/api/gamer/edge/my-game-history/').length === 1, 'the history read')
  await page.locator('[data-testid=gamer-history]').waitFor({ state: 'detached' })
  assert.equal(await page.locator('[data-testid=gamer-level]').innerText(), '0')
  assert.equal((await page.locator('[data-testid=gamer-membership]').innerText()).trim(), 'С нами уже 21 год и 2 месяца')
  assert.deepEqual((await page.locator('[data-testid=gamer-platforms] .icon-badge').allInnerTexts()).map(t => t.trim()), ['999'])
  assert.equal(await page.locator('[data-testid=gamer-trophies]').count(), 0)
  assert.equal(await page.locator('[data-testid=gamer-subscription]').count(), 0)
  assert.equal((await page.locator('.gamer-counter-hours strong').innerText()).trim(), '')

  for (const [months, text] of [[0, '0 месяцев'], [3, '3 месяца'], [12, '1 год']]) {
    await world.fixture.control('gamers', { records: { edge: { nickname: 'edge', date_joined: monthsAgo(months) } } })
    await page.reload()
    await page.locator('[data-testid=gamer-membership]').waitFor()
    assert.equal((await page.locator('[data-testid=gamer-membership]').innerText()).trim(), `С нами уже ${text}`)
  }
})

test('a hidden profile: the header and actions, the notice, nothing more and no history read', async () => {
  const page = await openGamer('/gamers/shy', { records: { shy: gamer('shy', { is_public: false, top_rated_games: [{ title: 'X' }] }) } })
  await page.locator('[data-testid=gamer-private]').waitFor()
  assert.equal((await page.locator('[data-testid=gamer-private]').innerText()).trim(), 'Игрок ограничил показ информации на своей публичной странице')
  for (const id of ['gamer-level', 'gamer-nickname', 'gamer-membership', 'gamer-subscription', 'gamer-actions']) {
    assert.equal(await page.locator(`[data-testid=${id}]`).count(), 1, id)
  }
  assert.equal(await page.locator('.gamer-counter, [data-testid=gamer-top], [data-testid=gamer-history]').count(), 0)
  assert.equal(requests('GET', '/api/gamer/shy/my-game-history/').length, 0)
})

test('a failed record read shows the error page: 404 apart from every other failure', async () => {
  const cases = [[404, '404 Ошибка', 'Страница не найдена'], [500, '500 Ошибка', 'Внутренняя ошибка сервера'],
    [403, '500 Ошибка', 'Внутренняя ошибка сервера'], [0, '500 Ошибка', 'Внутренняя ошибка сервера']]
  const page = await world.page()
  for (const [status, heading, message] of cases) {
    await suite.reset()
    if (status !== 404) await world.fixture.control('fail', { path: '/api/gamers/broken', status })
    await page.goto(`${world.web.url}/gamers/broken`)
    await page.locator('.error-page h1').waitFor()
    assert.equal(await page.locator('.error-page h1').innerText(), heading, String(status))
    await page.locator('.error-page', { hasText: message }).waitFor()
  }
})

test('a visitor: "Добавить в друзья" and the two icons lead to sign-in with no chat request', async () => {
  const record = { records: { pal: gamer('pal') } }
  for (const target of ['action-add', 'action-block', 'action-complain']) {
    const page = await openGamer('/gamers/pal', record)
    await page.locator('[data-testid=action-add]').waitFor()
    if (target === 'action-complain') {
      await page.locator(`[data-testid=${target}]`).focus()
      await page.keyboard.press('Enter')
    } else await page.locator(`[data-testid=${target}]`).click()
    await waitForPath(page, '/account/auth')
    await page.close()
  }
  assert.deepEqual(chatRequests(), [])
})

test('signed in: a request with an empty message, the friend\'s message button and removal, a block by them, the own page, a complaint', async () => {
  // No relationship: the dialog sends {to_user_id: 42, message: ""}.
  const page = await openGamer('/gamers/pal', { records: { pal: gamer('pal') }, token: 'regular' })
  await page.locator('[data-testid=action-add]').click()
  await page.locator('.p-dialog', { hasText: 'Вы хотите добавить pal в друзья' }).waitFor()
  await page.locator('[data-testid=request-send]').click()
  await page.locator('[data-testid=action-pending]', { hasText: 'Заявка отправлена' }).waitFor()
  assert.deepEqual(requests('POST', '/api/chat/friends/send/').map(r => r.body), [{ to_user_id: 42, message: '' }])
  await page.locator('.p-dialog').waitFor({ state: 'detached' })

  // A friend without a friendship id; the conversation exists. Two presses while the look-up is held: one opening.
  await suite.reset()
  const chat = {
    friends: [{ id: 901, friend_id: 42, friend_nickname: 'pal' }],
    threads: [{ id: 77, thread_type: 'DIRECT', participants: [1, 42] }],
  }
  const friendPage = await openGamer('/gamers/pal', { records: { pal: gamer('pal') }, token: 'regular', chat })
  const seen = dialogs(friendPage, [false, true])
  // The left bar reads the threads too: count from here.
  const lookUps = () => requests('GET', '/api/chat/threads/').length
  const earlier = lookUps()
  await world.fixture.control('delay', { path: '/api/chat/threads/', hold: true })
  const write = friendPage.locator('[data-testid=action-write]')
  await write.click()
  await until(() => lookUps() === earlier + 1, 'the look-up')
  await write.click({ force: true })
  await friendPage.waitForTimeout(200)
  assert.equal(lookUps(), earlier + 1)
  await world.fixture.control('release', { path: '/api/chat/threads/' })
  await waitForPath(friendPage, '/user/messages/77')
  assert.deepEqual(requests('POST', '/api/chat/threads/create/'), [])
  await friendPage.goBack()
  await friendPage.locator('[data-testid=action-remove]').click()
  await friendPage.locator('[data-testid=action-remove]').click()
  await friendPage.locator('[data-testid=action-add]').waitFor()
  assert.deepEqual(seen, ['Удалить pal из друзей?', 'Удалить pal из друзей?'])
  assert.deepEqual(requests('DELETE', '/api/chat/friends/remove/901/').length, 1)

  // Blocked by them: the notice and no actions.
  const blockedPage = await openGamer('/gamers/pal', {
    records: { pal: gamer('pal') }, token: 'regular', chat: { blocked: [{ id: 3, direction: 'incoming', from_user: 42, nickname: 'pal' }] },
  })
  await blockedPage.getByText('Вы не можете взаимодействовать с этим игроком').waitFor()
  assert.equal(await blockedPage.locator('[data-testid=gamer-actions]').count(), 0)

  // The own page under another letter case, neither side with an id.
  const own = await openGamer('/gamers/Player', {
    records: { Player: { nickname: 'PLAYER' } }, token: 'regular', user: { id: null, user_id: null, nickname: 'player' },
  })
  await own.locator('[data-testid=gamer-nickname]').waitFor()
  await own.waitForTimeout(200)
  assert.equal(await own.locator('[data-testid=gamer-actions], [data-testid=gamer-blocked]').count(), 0)

  // A complaint from the keyboard (Space) opens support filled in.
  await suite.reset()
  const complain = await openGamer('/gamers/pal', { records: { pal: gamer('pal') }, token: 'regular' })
  await complain.locator('[data-testid=action-complain]').focus()
  await complain.keyboard.press('Space')
  await complain.locator('[data-testid=support-create]').waitFor()
  assert.equal(await complain.locator('[data-testid=support-subject]').inputValue(), 'Жалоба на пользователя: pal')
  assert.equal(await complain.locator('[data-testid=support-message]').inputValue(), 'Профиль: pal (ID 42)\n\nПричина жалобы:\n')
})

test('a triple press on a relationship change while it is held: one request, one question, and the page follows once', async () => {
  const pal = { records: { pal: gamer('pal') }, token: 'regular' }
  const cases = [
    ['accept', { incoming: [{ id: 31, from_user: 42, from_user_nickname: 'pal' }] }, 'PATCH', '/api/chat/friends/accept/31/', 'action-accept', 0, 'action-remove'],
    ['decline', { incoming: [{ id: 31, from_user: 42, from_user_nickname: 'pal' }] }, 'PATCH', '/api/chat/friends/reject/31/', 'action-decline', 0, 'action-add'],
    ['remove', { friends: [{ id: 901, friendship_id: 901, friend_id: 42, friend_nickname: 'pal' }] }, 'DELETE', '/api/chat/friends/remove/901/', 'action-remove', 1, 'action-add'],
    ['block', {}, 'POST', '/api/chat/friends/block/42/', 'action-block', 1, 'action-unblock'],
  ]
  for (const [name, chat, method, path, control, questions, after] of cases) {
    await suite.reset()
    const page = await openGamer('/gamers/pal', { ...pal, chat })
    const seen = dialogs(page)
    await page.locator(`[data-testid=${control}]`).waitFor()
    await suite.fixture.control('delay', { method, path, hold: true })
    await page.locator(`[data-testid=${control}]`).click({ clickCount: 3 })
    await until(() => requests(method, path).length > 0, `${name}: the change`)
    await page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))
    assert.equal(requests(method, path).length, 1, `${name}: once while held`)
    assert.equal(seen.length, questions, `${name}: asked ${questions}`)
    await suite.fixture.control('release', { path })
    await page.locator(`[data-testid=${after}]`).waitFor()
    assert.equal(suite.requests(r => r.path.startsWith('/api/chat/friends/') && r.method !== 'GET').length, 1, `${name}: once in all`)
    await page.close()
  }
})
