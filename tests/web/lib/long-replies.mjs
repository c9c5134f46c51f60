// The long replies and live floods of the timed page tests, written once: the
// tests hold their figures against the same page at rest, and the lists
// benchmark (scripts/bench/lists.mjs) prints the same figures for each case.
//
// A case's `open(suite, count)` gives the fixture its reply and opens the page
// where the user starts, with the control that is typed into focused; it
// returns that page, the reply's body (the texts the page takes in) and
// `reach(keys)`, the user's way to the list, whose keys it presses through
// `keys` (`keyPresses`). Its `card` is what the first batch draws.
import assert from 'node:assert/strict'
import { until, routeTo } from './browser.mjs'
import {
  traceLongestTask, pageAtRest, keyPresses, describeRest, describeLongestTask, focusOn, keyAnswer, typingAnswer, answersDuring, fromDashboard, typeThree,
} from './trace.mjs'
import { direct, fromFriend, newMessage, minutesAgo, conversationWorld } from './conversation.mjs'

export const LIST_SIZES = [[10_000, '10,000'], [50_000, '50,000']]
export const FLOOD_SIZES = [[2000, '2,000'], [5000, '5,000']]

const shows = (page, selector) => page.waitForFunction(s => document.querySelector(s)?.checkVisibility(), selector, { timeout: 180_000, polling: 50 })
const drawn = (page, selector) => page.waitForFunction(s => document.querySelector(s), selector, { timeout: 180_000, polling: 50 })
const CATALOGUE_SEARCH = '[data-testid=catalogue-search-input]'

const event = i => ({
  event_type: i % 2 ? 'game_started' : 'game_finished', event_date: '2025-03-05T10:00:00Z', game_title: `Игра ${i}`,
  total_hours: 12, platform: 'Steam', game_rating: 'rating_good',
})
const game = i => ({ id: i + 1, title: `Игра ${i}`, image: '', player_count: 1500 })

// From the dashboard, the search box focused, with the fixture's reply set.
async function dashboardCase(suite, reply, set, reach) {
  await set(reply)
  const page = await fromDashboard(suite)
  return { page, bodies: [JSON.stringify(reply)], reach: keys => reach(suite, page, keys) }
}

// The player's histories and the catalogue search.
const HISTORIES = [
  {
    name: 'events of the own history', card: '[data-testid=history-card]',
    open: (suite, n) => dashboardCase(suite, Array.from({ length: n }, (_, i) => event(i)),
      events => suite.fixture.control('my-game-history', { pages: [events] }),
      async (suite, page, keys) => {
        await routeTo(page, '/user/gamerCard')
        await until(() => suite.sent('GET', '/api/account/my-game-history/').length === 1, 'the history read', 30_000)
        // The history's tab is not shown yet: its first cards are drawn all the same.
        await answersDuring(keys, page, () => drawn(page, '[data-testid=history-card]'))
        await typeThree(keys, page)
        await page.locator('.custom-tab-button[data-tab="1"]').waitFor()
        await focusOn(page, '.custom-tab-button[data-tab="1"]')
        await keyAnswer(keys, page, 'Enter', () => document.querySelector('[data-panel=history]')?.checkVisibility())
        await shows(page, '[data-testid=history-card]')
      }),
  },
  {
    name: 'events of a public history', card: '[data-testid=history-card]',
    open: (suite, n) => dashboardCase(suite, Array.from({ length: n }, (_, i) => event(i)),
      events => suite.fixture.control('gamers', {
        records: { Alpha: { nickname: 'Alpha', is_public: true, date_joined: '2024-01-01T00:00:00Z' } },
        history: { Alpha: { false: events } },
      }),
      async (suite, page, keys) => {
        await routeTo(page, '/gamers/Alpha')
        await until(() => suite.sent('GET', '/api/gamer/Alpha/my-game-history/').length === 1, 'the history read', 30_000)
        await answersDuring(keys, page, () => shows(page, '[data-testid=history-card]'))
        await typeThree(keys, page)
      }),
  },
  {
    name: 'catalogue search hits', card: '[data-testid=catalogue-results] [data-testid=catalogue-card]',
    open: (suite, n) => dashboardCase(suite, Array.from({ length: n }, (_, i) => game(i)),
      hits => suite.fixture.control('catalogue-search', { hits }),
      async (suite, page, keys) => {
        await routeTo(page, '/games')
        await page.locator(CATALOGUE_SEARCH).waitFor()
        await focusOn(page, CATALOGUE_SEARCH)
        for (const letter of 'ab') await typingAnswer(keys, page, CATALOGUE_SEARCH, letter)
        await until(() => suite.sent('GET', '/api/groups-game-search').length === 1, 'the search', 30_000)
        await answersDuring(keys, page, () => shows(page, '[data-testid=catalogue-results] [data-testid=catalogue-card]'))
        // One more letter: a new search, and its hits in place of the last ones.
        await typingAnswer(keys, page, CATALOGUE_SEARCH, 'c')
        await until(() => suite.sent('GET', '/api/groups-game-search').length === 2, 'the second search', 30_000)
        await shows(page, '[data-testid=catalogue-results] [data-testid=catalogue-card]')
      }),
  },
]

// The moderator's parsing summary and scheduled jobs: from the integrations
// page, keys pressed from the moment the reply leaves the fixture until the
// cards show, then Enter on a closed group of the sidebar.
export const ADMIN_GROUP = '.admin-nav-header:not(.active)'
const summary = ({ name, path, read, card, reply, after }) => ({
  name, card, after,
  async open(suite, n) {
    const body = reply(n)
    await suite.fixture.control('admin/reply', { path: read, body })
    const page = await suite.page()
    await suite.open(page, '/user/admin/tokens', { token: suite.fixture.state.tokens.staff })
    await page.locator(ADMIN_GROUP).first().waitFor()
    await focusOn(page, ADMIN_GROUP)
    return {
      page,
      bodies: [JSON.stringify(body)],
      async reach(keys) {
        await routeTo(page, path)
        await until(() => suite.sent('GET', `/api/admin/${read}`).length === 1, 'the read', 30_000)
        await answersDuring(keys, page, () => drawn(page, card))
        await focusOn(page, ADMIN_GROUP)
        await keyAnswer(keys, page, 'Enter', s => document.querySelector(s)?.getAttribute('aria-expanded') === 'true', ADMIN_GROUP)
      },
    }
  },
})
const SUMMARIES = [
  summary({
    name: 'parsing sources', path: '/user/admin/parsing', read: 'parse-status/', card: '[data-testid=parsing-source]',
    reply: n => ({
      sources: Array.from({ length: n }, (_, i) => ({ name: `source${i}`, total: 3, passed: 1, error: 1, pending: 1 })),
      totals: { games_total: 3, igdb_full_info: 2, steam_full_info: 1, psn_full_info: 0, xbox_full_info: 4 },
    }),
    after: '[data-testid=parsing-totals]',
  }),
  summary({
    name: 'scheduled jobs', path: '/user/admin/cron', read: 'cron-runs/', card: '[data-testid=cron-job]',
    reply: n => ({
      logs_dir: '/srv/logs',
      jobs: Array.from({ length: n }, (_, i) => ({ job: `job${i}`, last_modified: '2026-01-01T10:00:00Z', last_log: `job${i}.log`, size: 2048, tail: ['начало', 'конец'] })),
    }),
    after: '[data-testid=cron-folder]',
  }),
]

// The profile page's notification types and referrals.
export const notificationSaves = suite => suite.sent('PATCH', '/api/notifications/preferences/')
const PROFILE = [
  {
    name: 'notification types', card: '.notif-type',
    open: (suite, n) => dashboardCase(suite,
      Array.from({ length: n }, (_, i) => ({ code: `type_${i}`, title: `Тип ${i}`, description: 'Описание', in_app: false })),
      preferences => suite.fixture.control('notification-settings', { preferences }),
      async (suite, page, keys) => {
        await routeTo(page, '/user/profile?tab=notifications')
        await until(() => suite.sent('GET', '/api/notifications/settings/').length === 1, 'the settings read', 30_000)
        await answersDuring(keys, page, () => drawn(page, '[data-testid=notification-settings] .notif-type'))
        await typeThree(keys, page)
        // The first type's in-app switch, moved by the keyboard.
        await focusOn(page, '#pref-type_0-in_app')
        await keyAnswer(keys, page, ' ', () => document.querySelector('#pref-type_0-in_app').checked)
        await until(() => notificationSaves(suite).length === 1, 'the save', 30_000)
        await page.waitForFunction(() => document.querySelector('.p-toast-message'), null, { timeout: 60_000 })
      }),
  },
  {
    name: 'referrals', card: '[data-testid=referral-table] tbody tr',
    open: (suite, n) => dashboardCase(suite,
      Array.from({ length: n }, (_, i) => ({
        nickname: `ref${i}.`, is_activated: i % 2 === 0, has_account: i % 3 === 0, registration_date: '2025-01-02', current_subscription: i % 5 ? null : 'Золотая', total_spent: i,
      })),
      rows => suite.fixture.control('referrals', { rows }),
      async (suite, page, keys) => {
        await routeTo(page, '/user/profile')
        await until(() => suite.sent('PATCH', '/api/account/my-referals/').length === 1, 'the referral read', 30_000)
        await typeThree(keys, page)
        await focusOn(page, '.custom-tab-button[data-tab="referral"]')
        await keyAnswer(keys, page, 'Enter', () => document.querySelector('[data-testid=profile-panel-referral]')?.checkVisibility())
        await answersDuring(keys, page, () => page.waitForFunction(() => document.querySelector('[data-testid=referral-table] tbody tr')
          ?.textContent.includes('ref0.'), null, { timeout: 180_000, polling: 50 }))
      }),
  },
]

// A conversation whose chat socket delivers thousands of live messages at
// once, the composer typed into while they go in.
export const MESSAGE_INPUT = '[data-testid=message-input]'
const FLOODS = [
  {
    name: 'live messages', card: '[data-testid=message-row]',
    async open(suite, n) {
      const { socketOpen, openThread } = conversationWorld(() => suite.world)
      const page = await openThread('/user/messages/1', {
        chat: { threads: [direct(1)], messages: { 1: [fromFriend(1, minutesAgo(60), { is_read_by_me: true })] } },
      })
      await socketOpen()
      const start = Date.now()
      const frames = Array.from({ length: n }, (_, i) => newMessage(10_000 + i, { timestamp: new Date(start + i).toISOString() }))
      const newest = String(frames.at(-1).message_id)
      // Every message the pane has shown, for the read marks to be held against.
      await page.evaluate(() => {
        const shown = new Set()
        const take = node => node.nodeType === 1 && [node, ...node.querySelectorAll('[data-testid=message-row]')]
          .filter(el => el.matches('[data-testid=message-row]')).forEach(el => shown.add(el.dataset.messageId))
        const pane = document.querySelector('[data-testid=messages-pane]')
        take(pane)
        new MutationObserver(changes => changes.forEach(c => c.addedNodes.forEach(take))).observe(pane, { childList: true, subtree: true })
        window.__shownEver = shown
      })
      await focusOn(page, MESSAGE_INPUT)
      return {
        page,
        frames,
        bodies: frames.map(f => JSON.stringify(f)),
        async reach(keys) {
          await suite.fixture.control('chat-push', { frames })
          for (const letter of 'abc') await typingAnswer(keys, page, MESSAGE_INPUT, letter)
          await answersDuring(keys, page, () => page.waitForFunction(id => document.querySelector(`[data-testid=message-row][data-message-id="${id}"]`),
            newest, { timeout: 180_000, polling: 50 }))
        },
      }
    },
  },
]

// Every case, by the timed test file that holds it, with its sizes.
export const LONG_REPLIES = [
  ...HISTORIES.map(c => ({ ...c, group: 'histories', sizes: LIST_SIZES })),
  ...SUMMARIES.map(c => ({ ...c, group: 'summaries', sizes: LIST_SIZES })),
  ...PROFILE.map(c => ({ ...c, group: 'profile', sizes: LIST_SIZES })),
  ...FLOODS.map(c => ({ ...c, group: 'floods', sizes: FLOOD_SIZES })),
]
export const casesOf = group => LONG_REPLIES.filter(c => c.group === group)

// One run of a case: the reply's body parsed alone on the page at rest, then
// the user's way to the list, traced. Its longest main-thread task, the most
// main-thread time the page spent while a key pressed on the way waited, and
// the parse at rest, all of the same page in the same run and all in time
// the page itself spent, which a busy machine does not lengthen; the slowest
// answer in wall time beside them.
export async function measureLongReply(suite, kase, count) {
  const opened = await kase.open(suite, count)
  const rest = await pageAtRest(suite.world.browser, opened.page, opened.bodies)
  const keys = keyPresses()
  const measured = await traceLongestTask(suite.world.browser, opened.page, () => opened.reach(keys))
  return { ...opened, rest, presses: keys.presses, measured, slowest: keys.slowest(), keyWork: keys.pageWork(measured) }
}

// How many times the parse at rest a case's figures may be. Taking in a long
// reply costs its parse, which no page can spare, and a batch of rows beside
// it: up to some twenty times the parse of 10,000 short rows. A page that
// draws every row takes several hundred times it and more in one task, and a
// key pressed meanwhile waits for that task, where at rest it is answered at
// once.
export const TASK_PER_PARSE = 100
export const KEY_PER_PARSE = 100
// A flood of live frames goes in as many short tasks, and a key is answered
// between them: what grows when each frame is drawn alone is the thread time
// of them all together (some hundred times the frames' parse when they are
// drawn together, over ten thousand times when each is drawn alone).
export const BUSY_PER_PARSE = 2000

// One line for the test's output: the run's ratios.
export const describeRatios = (label, { measured, slowest, keyWork, rest }) =>
  `==> ${label}: longest task ${(measured.longestThread / rest.parse).toFixed(1)}× the parse at rest (${measured.longestThread.toFixed(1)} / ${rest.parse.toFixed(1)} ms), busy ${(measured.busyThread / rest.parse).toFixed(1)}× the parse, a key's wait ${(keyWork / rest.parse).toFixed(1)}× the parse (${keyWork.toFixed(1)} ms of main-thread time; the slowest answer ${slowest} ms of wall time)`

// The run's figures for the test's output: at rest, the trace, the ratios.
export function printRun(label, run) {
  console.log(describeRest(label, run.rest))
  console.log(describeLongestTask(label, run.measured))
  console.log(describeRatios(label, run))
}

// The two ratios every long reply is held to against the same page at rest.
export function withinRest({ measured, keyWork, rest }) {
  assert.ok(measured.longestThread <= TASK_PER_PARSE * rest.parse, `longest task ${measured.longestThread} ms, the parse at rest ${rest.parse} ms`)
  assert.ok(keyWork <= KEY_PER_PARSE * rest.parse, `a key waited for ${keyWork} ms of the page's main-thread time, the parse at rest ${rest.parse} ms`)
}
