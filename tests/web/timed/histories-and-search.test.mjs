// Timed group: these measure main-thread time and how soon the page answers
// typing and clicks, so they run alone after the parallel page tests. In
// Chromium, replies of 10,000 and 50,000 entries where the page asked for
// one page or gave no size: the player's own history, a public history and
// the catalogue search, each drawing a first batch, answering at once, and
// drawing more as the page is scrolled.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { traceLongestTask, describeLongestTask, taskBound, focusOn, keyAnswer, typingAnswer, answersDuring, fromDashboard, typeThree } from '../lib/trace.mjs'
import { routeTo } from '../lib/browser.mjs'

const suite = pageSuite()
const CATALOGUE_SEARCH = '[data-testid=catalogue-search-input]'
const shows = (page, selector) => page.waitForFunction(s => document.querySelector(s)?.checkVisibility(), selector, { timeout: 180_000, polling: 50 })
const drawn = (page, selector) => page.waitForFunction(s => document.querySelector(s), selector, { timeout: 180_000, polling: 50 })

const event = i => ({
  event_type: i % 2 ? 'game_started' : 'game_finished', event_date: '2025-03-05T10:00:00Z', game_title: `Игра ${i}`,
  total_hours: 12, platform: 'Steam', game_rating: 'rating_good',
})
const game = i => ({ id: i + 1, title: `Игра ${i}`, image: '', player_count: 1500 })

// Each case: the fixture's reply, the page it is seen on, and the user's way to it.
const CASES = [
  {
    name: 'events of the own history', card: '[data-testid=history-card]',
    set: n => suite.fixture.control('my-game-history', { pages: [Array.from({ length: n }, (_, i) => event(i))] }),
    async reach(page, answers) {
      await routeTo(page, '/user/gamerCard')
      await until(() => suite.sent('GET', '/api/account/my-game-history/').length === 1, 'the history read', 30_000)
      // The history's tab is not shown yet: its first cards are drawn all the same.
      answers.push(...await answersDuring(page, () => drawn(page, '[data-testid=history-card]')))
      answers.push(...await typeThree(page))
      await page.locator('.custom-tab-button[data-tab="1"]').waitFor()
      await focusOn(page, '.custom-tab-button[data-tab="1"]')
      answers.push(await keyAnswer(page, 'Enter', () => document.querySelector('[data-panel=history]')?.checkVisibility()))
      await shows(page, '[data-testid=history-card]')
    },
  },
  {
    name: 'events of a public history', card: '[data-testid=history-card]',
    set: n => suite.fixture.control('gamers', {
      records: { Alpha: { nickname: 'Alpha', is_public: true, date_joined: '2024-01-01T00:00:00Z' } },
      history: { Alpha: { false: Array.from({ length: n }, (_, i) => event(i)) } },
    }),
    async reach(page, answers) {
      await routeTo(page, '/gamers/Alpha')
      await until(() => suite.sent('GET', '/api/gamer/Alpha/my-game-history/').length === 1, 'the history read', 30_000)
      answers.push(...await answersDuring(page, () => shows(page, '[data-testid=history-card]')))
      answers.push(...await typeThree(page))
    },
  },
  {
    name: 'catalogue search hits', card: '[data-testid=catalogue-results] [data-testid=catalogue-card]',
    set: n => suite.fixture.control('catalogue-search', { hits: Array.from({ length: n }, (_, i) => game(i)) }),
    async reach(page, answers) {
      await routeTo(page, '/games')
      await page.locator(CATALOGUE_SEARCH).waitFor()
      await focusOn(page, CATALOGUE_SEARCH)
      for (const letter of 'ab') answers.push(await typingAnswer(page, CATALOGUE_SEARCH, letter))
      await until(() => suite.sent('GET', '/api/groups-game-search').length === 1, 'the search', 30_000)
      answers.push(...await answersDuring(page, () => shows(page, '[data-testid=catalogue-results] [data-testid=catalogue-card]')))
      // One more letter: a new search, and its hits in place of the last ones.
      answers.push(await typingAnswer(page, CATALOGUE_SEARCH, 'c'))
      await until(() => suite.sent('GET', '/api/groups-game-search').length === 2, 'the second search', 30_000)
      await shows(page, '[data-testid=catalogue-results] [data-testid=catalogue-card]')
    },
  },
]

for (const { name, card, set, reach } of CASES) {
  for (const [count, label] of [[10_000, '10,000'], [50_000, '50,000']]) {
    test(`${label} ${name}: a first batch drawn, typing and clicks answered at once, more as the page scrolls`, async () => {
      await set(count)
      const page = await fromDashboard(suite)
      const answers = []
      const measured = await traceLongestTask(suite.world.browser, page, () => reach(page, answers))
      console.log(describeLongestTask(`${label} ${name}`, measured))
      console.log(`==> ${label} ${name}: keys and typing answered after ${Math.max(...answers)} ms at the most`)

      const first = await page.locator(card).count()
      assert.ok(first >= 50 && first <= 200, `${first} drawn`)
      for (const answer of answers) assert.ok(answer < taskBound(200), `answered after ${answer} ms`)
      assert.ok(measured.longestThread < taskBound(200), `longest task's thread time ${measured.longestThread} ms`)

      await page.locator(card).last().scrollIntoViewIfNeeded()
      await until(async () => (await page.locator(card).count()) > first, 'the next batch')
    })
  }
}
