// Timed group: these measure main-thread time and how soon the page answers
// typing, so they run alone after the parallel page tests. A conversation in
// Chromium against the fixture's chat service: a reply far larger than asked,
// and a burst of 500 live messages, each figure held against the same page at
// rest.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { waitFor } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'
import { traceLongestTask, describeLongestTask, pageAtRest, describeRest, keyPresses, focusOn, typingAnswer } from '../lib/trace.mjs'
import { TASK_PER_PARSE, KEY_PER_PARSE, MESSAGE_INPUT } from '../lib/long-replies.mjs'
import { direct, fromFriend, newMessage, at, shownIds, conversationWorld } from '../lib/conversation.mjs'

const suite = pageSuite()
const { world } = suite
const { sent, markReads, socketOpen, openThread } = conversationWorld(() => world)

test('a reply of 2,000 unread messages where 50 were asked: the newest 50 listed, at most 50 read marks, and the page answers typing at once', async () => {
  const start = Date.now() - 3_600_000
  const flood = Array.from({ length: 2000 }, (_, i) => fromFriend(10_000 + i, new Date(start + i * 1000).toISOString()))
  // The socket opens late, so every mark is a request of its own.
  const page = await openThread('/user/messages/1', {
    chat: { threads: [direct(1, { unread_count: 2000 })], messages: { 1: flood }, messagesUnbounded: [1] },
    socket: { delayMs: 4000 },
  })
  const rest = await pageAtRest(world.browser, page, [JSON.stringify(flood)])
  const keys = keyPresses()
  const measured = await traceLongestTask(world.browser, page, async () => {
    await waitFor(() => markReads().length >= 50)
    await focusOn(page, MESSAGE_INPUT)
    for (const letter of 'abc') await typingAnswer(keys, page, MESSAGE_INPUT, letter)
  })
  const keyWork = keys.pageWork(measured)
  console.log(describeRest('2,000-message reply', rest))
  console.log(describeLongestTask('2,000-message reply', measured))
  console.log(`==> 2,000-message reply: typing answered after ${keys.presses.map(p => p.ms).join(', ')} ms, the page busy for ${keyWork.toFixed(1)} ms of main-thread time while a letter waited at the most`)
  assert.equal(sent('GET', '/api/chat/threads/1/messages/')[0].query, '?limit=50&offset=0')
  const ids = await shownIds(page)
  assert.deepEqual(ids, flood.slice(-50).map(m => String(m.id)))
  await new Promise(r => setTimeout(r, 500))
  assert.equal(markReads().length, 50)
  assert.deepEqual(new Set(markReads().map(r => r.path)), new Set(flood.slice(-50).map(m => `/api/chat/messages/${m.id}/mark-read/`)))
  assert.ok(measured.longestThread <= TASK_PER_PARSE * rest.parse, `longest task ${measured.longestThread} ms, the reply parsed at rest in ${rest.parse} ms`)
  assert.ok(keyWork <= KEY_PER_PARSE * rest.parse, `a letter waited for ${keyWork} ms of the page's main-thread time, the reply parsed at rest in ${rest.parse} ms`)
})

test('500 live messages within one second: the newest 50 listed once, in order, the longest main-thread task printed', async () => {
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: [fromFriend(1, at(0, 0, 1), { is_read_by_me: true })] } } })
  await socketOpen()
  const start = Date.now()
  const frames = Array.from({ length: 500 }, (_, i) => newMessage(1000 + i, { timestamp: new Date(start + i).toISOString() }))
  const measured = await traceLongestTask(world.browser, page, async () => {
    await world.fixture.control('chat-push', { frames, spacingMs: 2 })
    await waitFor(async () => (await shownIds(page)).at(-1) === String(frames.at(-1).message_id), 120_000)
  })
  console.log(describeLongestTask('500 live messages', measured))
  // The pane keeps as many as a conversation shows when opened.
  const ids = await shownIds(page)
  // What the flood costs the page is held in the live floods' file, frames
  // sent at once; here the frames come 2 ms apart, polled by the driver.
  assert.deepEqual(ids, frames.slice(-50).map(f => String(f.message_id)))
})
