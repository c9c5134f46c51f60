// Every page of the route table at the window's own size, a wide screen, a
// small browser window and a phone, for a visitor, a player and a moderator
// on the fixture's data: the document never scrolls beside the content area
// and neither it nor the left bar sideways, no text or icon is cut or drawn
// over another, tables and tab strips fit a wide window (in a small one a
// table may scroll inside its own box), and nothing of the content stands
// beside a fixed header or under the phone's bottom bar. Each role moves through its pages in one page of the browser,
// as the left bar moves, at the top of each page and at its end.
import { describe, test, before } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { seedSession, routeTo } from './lib/browser.mjs'
import { misfits } from './lib/fit.mjs'
import { pageRoutes } from '../../web/pageRoutes.mjs'
import { defaultLibrary, generateLibrary } from '../fixtures/library/index.mjs'
import { direct, fromFriend, minutesAgo } from './lib/conversation.mjs'

const suite = pageSuite({ reset: false })

const phoneAgent = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1'
// `fit`: what the size asks of tables and tab strips (lib/fit.mjs).
const SIZES = [
  { name: 'the desktop window, 1280 × 800', context: { viewport: { width: 1280, height: 800 } }, fit: { wide: true } },
  { name: 'a wide screen, 1920 × 1080', context: { viewport: { width: 1920, height: 1080 } }, fit: { wide: true } },
  // Below the window's own least width (960 × 600): the content column beside
  // the left bar is about 480 px.
  { name: 'a small browser window, 800 × 600', context: { viewport: { width: 800, height: 600 } }, fit: { wide: true, tablesFit: false } },
  { name: 'a phone, 390 × 844', context: { viewport: { width: 390, height: 844 }, userAgent: phoneAgent, isMobile: true, hasTouch: true }, fit: { wide: false } },
]

// The fixture's records behind each path parameter.
const ADDRESSES = {
  '/[...slug]': '/no-such-page',
  '/games/[id]/achivements/[...slug]': '/games/7/achivements/steam',
  '/games/[id]/achivements/view/[achievementId]': '/games/7/achivements/view/15',
  '/gamers/[nickname]': '/gamers/pal',
  '/user/messages/[threadId]': '/user/messages/1',
  '/user/admin/chat/[id]': '/user/admin/chat/5',
  '/user/admin/users/[id]': '/user/admin/users/17',
  '/user/admin/parsing/[source]': '/user/admin/parsing/hltb',
}
const address = (route) => {
  if (ADDRESSES[route]) return ADDRESSES[route]
  if (route.startsWith('/games/[id]')) return route.replace('[id]', '7')
  assert.ok(!route.includes('['), `no fixture record for the parameters of ${route}`)
  return route
}
const ALL = pageRoutes().map(address)
const staffOnly = path => path.startsWith('/user/admin')
const ROLES = [
  { name: 'visitor', paths: ALL.filter(p => !p.startsWith('/user')) },
  { name: 'regular', paths: ALL.filter(p => !staffOnly(p)) },
  { name: 'staff', paths: ALL.filter(staffOnly) },
]

// A player with every platform linked, a library of a few dozen games, the
// dashboard's strips, friends and a conversation.
async function seedWorld() {
  const { fixture } = suite
  await fixture.control('user', {
    account: 'regular',
    user: { steam_id: '76561198000000001', ps_id: 'psn-player', xbox_id: 'xbox-player', last_sync_time: new Date(Date.now() - 5 * 3_600_000).toISOString() },
  })
  const library = [...defaultLibrary(), ...generateLibrary(60)]
  await fixture.control('user-games', { account: 'regular', games: library })
  await fixture.control('strips', { 'recent-games/': library.slice(0, 10), 'pinned-games/': library.slice(10, 14), 'add-rating/': library.slice(14, 30), 'will-play-later/': library.slice(30, 33) })
  await fixture.control('chat', {
    friends: [{ friendship_id: 901, id: 901, friend_id: 42, friend_nickname: 'Alpha' }, { friendship_id: 902, id: 902, friend_id: 43, friend_nickname: 'Северный_странник_из_долины' }],
    incoming: [{ id: 77, from_user: 44, from_user_nickname: 'Beta', created_at: minutesAgo(30) }],
    threads: [direct(1, { unread_count: 2, last_message: fromFriend(3, minutesAgo(5)) })],
    messages: { 1: [fromFriend(1, minutesAgo(20)), fromFriend(2, minutesAgo(10), { content: 'Длинное сообщение о том, как пройти второй акт без потерь и не пропустить ни одного трофея' }), fromFriend(3, minutesAgo(5))] },
  })
}

// Until the page has stopped changing: fonts loaded, no node added or
// changed (nor a class) for 300 ms and no transition running or waiting for
// its first frame (an element entering stands at its start, shifted, until
// the frame after it is drawn, which a busy machine can hold back).
function settle(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let last = performance.now()
    const start = last
    const observer = new MutationObserver(() => { last = performance.now() })
    observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributeFilter: ['class'] })
    const check = () => {
      const now = performance.now()
      const moving = document.getAnimations().some(a => a.playState === 'running' && a.effect?.getComputedTiming().iterations !== Infinity)
        || document.querySelector('[class*="-enter-active"], [class*="-leave-active"]') !== null
      if ((now - last > 300 && !moving) || now - start > 8000) {
        observer.disconnect()
        resolve()
      } else setTimeout(check, 50)
    }
    void document.fonts.ready.then(check)
  }))
}

async function visit(page, path, first) {
  if (first) await suite.open(page, path)
  else await routeTo(page, path)
  await settle(page)
}

// Boxes that cut their text by design: an achievement's one-line
// description, a platform record's label (80 px with an ellipsis), and the
// game header, which cuts what does not fit into its height.
const CUT_ON_PURPOSE = ['.achievement-card-description', '.platform-button-label', '.game-header-top']

// What does not fit on one page: at its top, then at its end.
async function look(page, fit) {
  const top = await page.evaluate(misfits, { ...fit, cutOnPurpose: CUT_ON_PURPOSE })
  const scrolled = await page.evaluate(() => {
    const region = document.querySelector('.main-content')
    if (!region || region.scrollHeight <= region.clientHeight) return false
    region.scrollTop = region.scrollHeight
    return true
  })
  if (!scrolled) return top
  await settle(page)
  // A batch added at the end moves the end further.
  await page.evaluate(() => { const region = document.querySelector('.main-content'); region.scrollTop = region.scrollHeight })
  await settle(page)
  const end = await page.evaluate(misfits, { ...fit, cutOnPurpose: CUT_ON_PURPOSE })
  return [...new Set([...top, ...end])]
}

describe('pages at the window size', { concurrency: true }, () => {
  before(seedWorld)
  for (const size of SIZES) {
    test(`every page fits ${size.name}`, async () => {
      const misfit = []
      for (const role of ROLES) {
        // Closed here: the sizes run side by side.
        const page = await suite.ownPage({ context: size.context })
        try {
          if (role.name !== 'visitor') await seedSession(page, suite.fixture.state.tokens[role.name])
          for (const [n, path] of role.paths.entries()) {
            await visit(page, path, n === 0)
            for (const what of await look(page, size.fit)) misfit.push(`${size.context.viewport.width} ${role.name} ${path} (${await page.evaluate(() => location.pathname)}): ${what}`)
          }
        } finally {
          await page.close()
        }
      }
      assert.deepEqual(misfit, [], misfit.join('\n'))
    })
  }
})
