// Timed group: these measure main-thread time and how soon the page answers
// typing, so they run alone after the parallel page tests. A conversation in
// Chromium whose chat socket delivers thousands of live messages at once:
// the pane keeps the newest, each kept message gets one read mark, and the
// composer answers typing while the flood goes in, held against the same
// page at rest.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { bubbles, shownIds, conversationWorld } from '../lib/conversation.mjs'
import { casesOf, measureLongReply, printRun, withinRest, BUSY_PER_PARSE } from '../lib/long-replies.mjs'

const suite = pageSuite()
const { socketLog } = conversationWorld(() => suite.world)
const [flood] = casesOf('floods')

// The most messages the pane keeps: as many as a conversation shows when opened.
const KEPT = 50
const marks = () => socketLog().frames.filter(f => f.frame?.type === 'mark_read').map(f => String(f.frame.message_id))

for (const [count, label] of flood.sizes) {
  test(`${label} live messages at once: the newest ${KEPT} listed in order, one read mark each, typing answered at once, no long task`, async () => {
    const run = await measureLongReply(suite, flood, count)
    const { page, frames, measured, rest } = run
    printRun(`${label} live messages`, run)

    // Frames that come together are drawn together: the flood costs the page
    // some times their parse, not a redraw for each.
    assert.ok(measured.busyThread <= BUSY_PER_PARSE * rest.parse, `the page busy for ${measured.busyThread} ms, the frames parsed at rest in ${rest.parse} ms`)
    withinRest(run)

    const kept = frames.slice(-KEPT).map(f => String(f.message_id))
    await until(() => kept.every(id => marks().includes(id)), `the read marks of the ${KEPT} kept`, 60_000)
    await until(async () => (await bubbles(page).count()) === KEPT, `${KEPT} messages listed`, 30_000)
    assert.deepEqual(await shownIds(page), kept)
    // Every kept message marked (waited for above), none twice, and a mark
    // only for a message the pane showed. Marks go when the stream pauses, so
    // a machine that stalls the stream midway also marks what was shown then
    // (a quiet one marks the last 50 alone).
    const shownEver = new Set(await page.evaluate(() => [...window.__shownEver]))
    assert.equal(new Set(marks()).size, marks().length, 'no message marked twice')
    assert.deepEqual(marks().filter(id => !shownEver.has(id)), [], 'marks only for messages shown')
    console.log(`==> ${label} live messages: ${marks().length} read marks, ${shownEver.size} messages shown at some time`)
  })
}
