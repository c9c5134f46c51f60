// A conversation whose pane already holds as many messages as it keeps, in
// Chromium against the fixture's chat service: a live message still comes
// into view and takes the oldest one's place, and a receipt that comes with
// its message in one burst still turns the tick.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from './lib/suite.mjs'
import { ME, direct, fromFriend, newMessage, minutesAgo, bubbles, shownIds, row, fromEnd, conversationWorld } from './lib/conversation.mjs'

const suite = pageSuite()
const { socketLog, socketOpen, push, openThread } = conversationWorld(() => suite.world)

test('a full pane: a live message scrolled to from the top, the oldest leaves, one mark for it; a receipt in the same burst ticks its message', async () => {
  const history = Array.from({ length: 50 }, (_, i) => fromFriend(100 + i, minutesAgo(60 - i), { is_read_by_me: true }))
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: history } } })
  await socketOpen()
  const pane = page.locator('[data-testid=messages-pane]')
  await until(async () => (await fromEnd(page)) < 2, 'the first scroll')

  await pane.evaluate(p => p.scrollTo({ top: 0, behavior: 'instant' }))
  await push(newMessage(300, { content: 'свежее' }))
  await row(page, 300).waitFor()
  await until(async () => (await fromEnd(page)) < 2, 'the pane at its end')
  const ids = await shownIds(page)
  assert.equal(ids.length, 50)
  assert.deepEqual([ids[0], ids.at(-1)], ['101', '300'])
  await until(() => socketLog().frames.some(f => f.frame?.type === 'mark_read'), 'the read mark')
  assert.deepEqual(socketLog().frames.filter(f => f.frame?.type === 'mark_read').map(f => f.frame.message_id), [300])

  // The player's own message and its receipt, sent together.
  await suite.fixture.control('chat-push', { frames: [
    newMessage(301, { sender_id: ME, content: 'моё' }),
    { type: 'message_read', message_id: 301 },
  ] })
  await row(page, 301).locator('.fa-check-double').waitFor()
  assert.equal(await bubbles(page).count(), 50)
})
