// Timed group: these measure main-thread time, so they run alone after the
// parallel page tests. The friends page and the conversations list in
// Chromium with 5,000 and 10,000 rows: opening the list and typing a search
// letter, every row drawn and the search's rows left; the longest
// main-thread task printed beside the same page's parse of the list's reply
// at rest. Every row is drawn, a slice per frame pair: the longest task is one
// slice, the letter's filtering or the reply's intake, some tens of times the
// parse of 5,000 short rows, as it was when the list was taken down in one
// task, so no ratio of the two tells those apart.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'
import { traceListAndSearch, describeLongestTask, pageAtRest, describeRest } from '../lib/trace.mjs'

const suite = pageSuite()
const { world } = suite

const tabButton = (page, key) => page.locator(`.custom-tab-button[data-tab="${key}"]`)
const friend = (id, nickname, extra = {}) => ({ friendship_id: 900 + id, id: 900 + id, friend_id: id, friend_nickname: nickname, ...extra })
const me = { id: 1, nickname: 'player' } // the fixture's regular account
const ago = ms => new Date(Date.now() - ms).toISOString()
const MIN = 60_000

// The larger list is dated too: each card has its "В друзьях с" date.
for (const [count, label, dated] of [[5000, '5,000', false], [10_000, '10,000', true]]) {
  test(`${label} friends: opening the page and typing a search letter, every row drawn, the longest main-thread task printed`, async () => {
    const since = dated ? { created_at: '2025-01-01T10:00:00Z' } : {}
    const many = Array.from({ length: count }, (_, i) => friend(i + 10, `Игрок${String(i).padStart(4, '0')}${i % 7 === 0 ? 'z' : ''}`, since))
    await world.fixture.control('chat', { friends: many })
    const page = await world.page()
    await seedSession(page, world.fixture.state.tokens.regular)
    await open(page, world.web.url, '/user/dashboard')
    const rest = await pageAtRest(world.browser, page, [JSON.stringify(many)])
    const measured = await traceListAndSearch(world, page, {
      path: '/user/friends', selector: '[data-testid=friend-card]', total: count, placeholder: 'Поиск друзей...', letter: 'z', matching: Math.ceil(count / 7),
    })
    console.log(describeRest(`${label} friends`, rest))
    console.log(describeLongestTask(`${label} friends`, measured))
    assert.equal(await tabButton(page, 'friends').innerText(), `Друзья (${count})`)
  })
}

// At 10,000 conversations the longest task is the browser taking in the one
// reply of 3 MB (no script runs in it).
for (const [count, label] of [[5000, '5,000'], [10_000, '10,000']]) {
  test(`${label} conversations: opening the list and typing a search letter, every row drawn, the longest main-thread task printed`, async () => {
    const threads = Array.from({ length: count }, (_, i) => ({
      id: i + 1,
      thread_type: i % 3 ? 'DIRECT' : 'GROUP',
      name: i % 3 ? '' : `Группа ${i}${i % 7 === 0 ? 'z' : ''}`,
      participants_info: [me, { id: 1000 + i, nickname: `Игрок${i}${i % 7 === 0 ? 'z' : ''}` }],
      unread_count: i % 5,
      last_message_at: ago(i * MIN),
      last_message: { sender_id: 1000 + i, sender_nickname: `Игрок${i}`, content: `сообщение ${i}`, message_type: 'TEXT' },
    }))
    await world.fixture.control('chat', { threads })
    const page = await world.page()
    await seedSession(page, world.fixture.state.tokens.regular)
    await open(page, world.web.url, '/user/dashboard')
    const rest = await pageAtRest(world.browser, page, [JSON.stringify(threads)])
    const measured = await traceListAndSearch(world, page, {
      path: '/user/messages', selector: '[data-testid=thread-row]', total: count, placeholder: 'Поиск бесед...', letter: 'z', matching: Math.ceil(count / 7),
    })
    console.log(describeRest(`${label} conversations`, rest))
    console.log(describeLongestTask(`${label} conversations`, measured))
    assert.equal(await page.locator('[data-testid=thread-row]').count(), Math.ceil(count / 7))
  })
}
