// A conversation whose pane already holds as many messages as it keeps, in
// Chromium against the fixture's chat service: a live message still comes
// into view; the oldest ones leave only while the reader follows the end,
// never from under a reader who has scrolled up; and a receipt that comes
// with its message in one burst still turns the tick.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from './lib/suite.mjs'
import { ME, direct, fromFriend, newMessage, minutesAgo, bubbles, shownIds, row, fromEnd, conversationWorld } from './lib/conversation.mjs'

const suite = pageSuite()
const { sent, socketLog, socketOpen, push, openThread } = conversationWorld(() => suite.world)

test('a full pane: a live message scrolled to from the top keeps the oldest, the next one at the end trims, one mark each; a receipt in the same burst ticks its message', async () => {
  const history = Array.from({ length: 50 }, (_, i) => fromFriend(100 + i, minutesAgo(60 - i), { is_read_by_me: true }))
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: history } } })
  await socketOpen()
  const pane = page.locator('[data-testid=messages-pane]')
  await until(async () => (await fromEnd(page)) < 2, 'the first scroll')

  // Scrolled up to the oldest: the live message is added and scrolled to,
  // and what the reader was reading is still there.
  await pane.evaluate(p => p.scrollTo({ top: 0, behavior: 'instant' }))
  await push(newMessage(300, { content: 'свежее' }))
  await row(page, 300).waitFor()
  await until(async () => (await fromEnd(page)) < 2, 'the pane at its end')
  let ids = await shownIds(page)
  assert.equal(ids.length, 51)
  assert.deepEqual([ids[0], ids.at(-1)], ['100', '300'])
  const marks = () => socketLog().frames.filter(f => f.frame?.type === 'mark_read').map(f => f.frame.message_id)
  await until(() => marks().length === 1, 'the read mark')
  assert.deepEqual(marks(), [300])

  // Following the end: the next one takes the oldest ones' place.
  await push(newMessage(302, { content: 'ещё' }))
  await row(page, 302).waitFor()
  await until(async () => (await bubbles(page).count()) === 50, 'the pane trimmed')
  ids = await shownIds(page)
  assert.deepEqual([ids[0], ids.at(-1)], ['102', '302'])
  await until(() => marks().length === 2, 'the second read mark')
  assert.deepEqual(marks(), [300, 302])

  // The player's own message and its receipt, sent together.
  await suite.fixture.control('chat-push', { frames: [
    newMessage(301, { sender_id: ME, content: 'моё' }),
    { type: 'message_read', message_id: 301 },
  ] })
  await row(page, 301).locator('.fa-check-double').waitFor()
  assert.equal(await bubbles(page).count(), 50)
})

test('a full pane read again after a drop while the reader is scrolled up keeps every message above them and their place', async () => {
  const history = Array.from({ length: 50 }, (_, i) => fromFriend(100 + i, minutesAgo(60 - i), { is_read_by_me: true }))
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: history } } })
  await socketOpen()
  const pane = page.locator('[data-testid=messages-pane]')
  await until(async () => (await fromEnd(page)) < 2, 'the first scroll')
  const messagesRead = () => sent('GET', '/api/chat/threads/1/messages/').length
  assert.equal(messagesRead(), 1)

  // The reader is at the oldest message; the socket drops, a message is
  // posted in the gap, and the reconnect reads the list again.
  await pane.evaluate(p => p.scrollTo({ top: 0, behavior: 'instant' }))
  const oldestTop = () => row(page, 100).evaluate(r => r.getBoundingClientRect().top)
  const before = await oldestTop()
  const opened = socketLog().attempts.filter(a => a.openedAt).length
  await suite.fixture.control('chat-ws', { delayMs: 300 })
  await suite.fixture.control('chat-drop')
  await until(() => socketLog().connections.size === 0, 'the drop')
  suite.fixture.state.chat.messages[1].push(fromFriend(200, new Date().toISOString(), { content: 'пока вас не было' }))
  await until(() => socketLog().attempts.filter(a => a.openedAt).length === opened + 1, 'the reconnect')
  await row(page, 200).waitFor()
  assert.equal(messagesRead(), 2)

  const ids = await shownIds(page)
  assert.equal(ids.length, 51)
  assert.deepEqual([ids[0], ids.at(-1)], ['100', '200'])
  assert.equal(await pane.evaluate(p => p.scrollTop), 0, 'the reader stays where they were')
  assert.equal(await oldestTop(), before, 'the message read stays in its place')
})
