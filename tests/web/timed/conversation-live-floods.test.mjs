// Timed group: these measure main-thread time and how soon the page answers
// typing, so they run alone after the parallel page tests. A conversation in
// Chromium whose chat socket delivers thousands of live messages at once:
// the pane keeps the newest, each kept message gets one read mark, and the
// composer answers typing while the flood goes in.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { traceLongestTask, describeLongestTask, taskBound, focusOn, typingAnswer, answersDuring } from '../lib/trace.mjs'
import { direct, fromFriend, newMessage, minutesAgo, bubbles, shownIds, conversationWorld } from '../lib/conversation.mjs'

const suite = pageSuite()
const { socketLog, socketOpen, openThread } = conversationWorld(() => suite.world)

// The most messages the pane keeps: as many as a conversation shows when opened.
const KEPT = 50
const INPUT = '[data-testid=message-input]'
const marks = () => socketLog().frames.filter(f => f.frame?.type === 'mark_read').map(f => String(f.frame.message_id))

for (const [count, label] of [[2000, '2,000'], [5000, '5,000']]) {
  test(`${label} live messages at once: the newest ${KEPT} listed in order, one read mark each, typing answered at once, no long task`, async () => {
    const page = await openThread('/user/messages/1', {
      chat: { threads: [direct(1)], messages: { 1: [fromFriend(1, minutesAgo(60), { is_read_by_me: true })] } },
    })
    await socketOpen()
    const start = Date.now()
    const frames = Array.from({ length: count }, (_, i) => newMessage(10_000 + i, { timestamp: new Date(start + i).toISOString() }))
    const newest = String(frames.at(-1).message_id)
    const answers = []
    let lastShownAfter = 0
    await focusOn(page, INPUT)
    const measured = await traceLongestTask(suite.world.browser, page, async () => {
      await suite.fixture.control('chat-push', { frames })
      const sent = Date.now()
      for (const letter of 'abc') answers.push(await typingAnswer(page, INPUT, letter))
      answers.push(...await answersDuring(page, () => page.waitForFunction(id => document.querySelector(`[data-testid=message-row][data-message-id="${id}"]`),
        newest, { timeout: 180_000, polling: 50 })))
      lastShownAfter = Date.now() - sent
    })
    console.log(describeLongestTask(`${label} live messages`, measured))
    console.log(`==> ${label} live messages: typing answered after ${answers.slice(0, 3).join(', ')} ms, keys after ${Math.max(...answers.slice(3))} ms at the most; the newest shown ${lastShownAfter} ms after the flood was sent`)

    const kept = frames.slice(-KEPT).map(f => String(f.message_id))
    await until(() => marks().length >= KEPT, `${KEPT} read marks`, 30_000)
    await until(async () => (await bubbles(page).count()) === KEPT, `${KEPT} messages listed`, 30_000)
    assert.deepEqual(await shownIds(page), kept)
    // One mark per kept message, none for those that left the pane or twice.
    assert.equal(marks().length, KEPT)
    assert.deepEqual(new Set(marks()), new Set(kept))
    for (const answer of answers) assert.ok(answer < taskBound(200), `typing answered after ${answer} ms`)
    assert.ok(measured.longestThread < taskBound(200), `longest task's thread time ${measured.longestThread} ms`)
  })
}
