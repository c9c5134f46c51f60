// The conversation view in Chromium against the fixture's chat service and
// chat socket: the list's order, day separators and bubbles, the way back
// for ids and threads that cannot be shown, read marks over the chat API and
// the socket, live frames, and the pane's sizing and scrolling (the bursts of
// messages are in timed/conversation-bursts.test.mjs).
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitFor, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { ME, FRIEND, direct, fromFriend, newMessage, at, minutesAgo, bubbles, shownIds, row, fromEnd, conversationWorld } from './lib/conversation.mjs'

const suite = pageSuite()
const { world } = suite

const chatStore = `document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get('chat')`
const badge = page => page.locator('[data-testid="left-bar"] .menu-item', { hasText: 'Сообщения' }).locator('.menu-badge')
const { sent, markReads, socketLog, socketOpen, push, openThread } = conversationWorld(() => world)

test('oldest first with "Вчера" and "Сегодня" once each; own bubbles right with ticks, SYSTEM centred; the socket has no query', async () => {
  const messages = [
    fromFriend(3, at(0, 0, 30), { is_edited: true }),
    { id: 2, sender: String(ME), content: 'моё вчера', timestamp: at(1, 12), is_read: true },
    fromFriend(4, at(0, 0, 30)),
    fromFriend(1, at(1, 9)),
    { id: 6, sender_id: ME, content: 'моё\nсегодня', timestamp: at(0, 0, 40) },
    { id: 7, message_type: 'SYSTEM', content: 'Alpha присоединился', timestamp: at(0, 0, 50) },
    fromFriend(8, 'не время'),
  ]
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: messages } } })
  assert.deepEqual(await shownIds(page), ['8', '1', '2', '3', '4', '6', '7'])
  const pane = page.locator('[data-testid=messages-pane]')
  const order = await pane.evaluate(p => [...p.querySelectorAll('[data-testid=day-separator], [data-testid=message-row]')]
    .map(e => e.dataset.messageId ?? e.textContent.trim()))
  assert.deepEqual(order, ['8', 'Вчера', '1', '2', 'Сегодня', '3', '4', '6', '7'])

  const classes = id => row(page, id).locator('.message-bubble').getAttribute('class')
  assert.equal(await classes(2), 'message-bubble text from-own')
  assert.equal(await classes(1), 'message-bubble text')
  assert.equal(await classes(7), 'message-bubble system')
  const ticks = id => row(page, id).locator('[data-testid=message-tick]').evaluateAll(els => els.map(e => e.className))
  assert.deepEqual(await ticks(6), ['message-tick fa-duotone fa-thin fa-check'])
  assert.deepEqual(await ticks(2), ['message-tick fa-duotone fa-thin fa-check-double'])
  assert.deepEqual(await ticks(1), [])
  assert.equal(await row(page, 7).locator('[data-testid=message-avatar]').count(), 0)
  assert.equal(await row(page, 7).locator('.fa-circle-info').count(), 1)
  assert.equal(await row(page, 1).locator('[data-testid=message-avatar]').innerText(), 'AL')
  assert.equal(await row(page, 6).locator('[data-testid=message-avatar]').innerText(), 'PL')

  // Own right, others' left, SYSTEM in the middle of the pane.
  const box = await pane.boundingBox()
  const bubble = async id => row(page, id).locator('.message-bubble').boundingBox()
  const own = await bubble(6)
  const other = await bubble(1)
  const system = await bubble(7)
  assert.ok(box.x + box.width - (own.x + own.width) < 80, 'own bubble at the right')
  assert.ok(other.x - box.x < 80, 'another\'s bubble at the left')
  assert.ok(Math.abs(system.x + system.width / 2 - (box.x + box.width / 2)) < 2, 'SYSTEM centred')

  assert.equal(await row(page, 6).locator('[data-testid=message-text]').innerText(), 'моё\nсегодня')
  assert.match(await row(page, 3).locator('.message-footer').evaluate(e => e.textContent), /^\d\d:\d\d \(ред\.\) $/)
  const clock = await page.evaluate(t => new Date(t).toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' }), messages[0].timestamp)
  assert.equal(await row(page, 3).locator('[data-testid=message-time]').innerText(), clock)

  await socketOpen()
  assert.deepEqual(socketLog().attempts.map(a => a.query), [''])
})

test('a peer\'s message whose type is unknown or names another class keeps the default look, on its own side, visible', async () => {
  const types = ['VIDEO', 'from-own', 'TEXT from-own', 'hidden', 'system']
  const messages = types.map((message_type, i) => fromFriend(30 + i, at(0, 0, i), { message_type, is_read_by_me: true }))
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: messages } } })
  const pane = await page.locator('[data-testid=messages-pane]').boundingBox()
  for (const [i, type] of types.entries()) {
    const bubble = row(page, 30 + i).locator('.message-bubble')
    assert.equal(await bubble.getAttribute('class'), 'message-bubble text', type)
    assert.ok(await bubble.isVisible(), type)
    assert.ok((await bubble.boundingBox()).x - pane.x < 80, `${type} at the left`)
    assert.equal(await row(page, 30 + i).locator('[data-testid=message-text]').innerText(), `m${30 + i}`)
  }
})

test('a {messages} reply lists like an array; another form, none at all and a 500 show the empty text', async () => {
  const list = [fromFriend(2, at(0, 0, 20)), fromFriend(1, at(0, 0, 10))]
  await world.fixture.control('fail', { method: 'GET', path: '/api/chat/threads/4/messages/', status: 500, body: { error: 'сбой' } })
  const page = await openThread('/user/messages/2', {
    chat: {
      threads: [direct(2), direct(3), direct(4), direct(5)],
      messages: { 2: list, 3: list, 4: list },
      messagesForm: { 2: 'object', 3: 'other' },
    },
  })
  assert.deepEqual(await shownIds(page), ['1', '2'])
  for (const id of [3, 4, 5]) {
    await open(page, world.web.url, `/user/messages/${id}`)
    await page.getByText('Начните беседу, отправив первое сообщение').waitFor()
    assert.equal(await bubbles(page).count(), 0, `thread ${id}`)
  }
})

test('/user/messages/abc, /0 and a thread answered 404 end on /user/messages', async () => {
  for (const id of ['abc', '0', '77']) {
    const page = await openThread(`/user/messages/${id}`, { chat: { threads: [direct(1)] }, wait: 'none' })
    await waitForPath(page, '/user/messages')
    await page.locator('.messages-card').waitFor()
  }
  assert.equal(sent('GET', '/api/chat/threads/abc/').length, 0)
  assert.equal(sent('GET', '/api/chat/threads/77/').length, 1)
})

test('read marks: over the chat API while the handshake waits, then the count is 0 and the badge drops; over the socket once it is open', async () => {
  const page = await openThread('/user/messages/1', {
    chat: {
      threads: [direct(1, { unread_count: 2 }), direct(2, { unread_count: 3 })],
      messages: {
        1: [
          fromFriend(11, at(0, 0, 10)),
          fromFriend(12, at(0, 0, 11), { is_read_by_me: true }),
          { id: 13, sender: ME, content: 'моё', timestamp: at(0, 0, 12) },
          fromFriend(14, at(0, 0, 13), { sender: String(FRIEND) }),
        ],
      },
    },
    // The handshake waits until the marks were seen, however slow the machine.
    socket: { hold: true },
  })
  await waitFor(() => markReads().length === 2)
  assert.deepEqual(markReads().map(r => r.path).sort(), ['/api/chat/messages/11/mark-read/', '/api/chat/messages/14/mark-read/'])
  assert.equal(socketLog().connections.size, 0, 'the marks went before the socket opened')
  await waitFor(async () => (await badge(page).innerText().catch(() => '')) === '3')
  assert.equal(await page.evaluate(s => eval(s).threads.find(t => t.id === 1).unread_count, chatStore), 0)

  await world.fixture.control('chat-ws', { release: true })
  await socketOpen()
  await push(newMessage(20))
  await row(page, 20).waitFor()
  await waitFor(() => socketLog().frames.some(f => f.frame.type === 'mark_read'))
  assert.deepEqual(socketLog().frames.map(f => f.frame), [{ type: 'mark_read', message_id: 20 }])
  assert.equal(markReads().length, 2, 'no request for the live message')
})

test('read marks wait for the account record: a page drawn before it marks nothing of the user\'s own', async () => {
  // The guard's check is answered, the layout's (which fills the account record) held.
  await world.fixture.control('delay', { method: 'GET', path: '/api/account/user/', ms: 0, times: 1 })
  await world.fixture.control('delay', { method: 'GET', path: '/api/account/user/', hold: true })
  // The marks go over the chat API: the socket's handshake waits.
  await world.fixture.control('chat-ws', { hold: true })
  await world.fixture.control('chat', {
    threads: [direct(1, { unread_count: 2 })],
    messages: { 1: [fromFriend(11, at(0, 0, 10)), { id: 13, sender: ME, content: 'моё', timestamp: at(0, 0, 12) }, fromFriend(14, at(0, 0, 13))] },
  })
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  // Not `open`: the held read keeps the network busy.
  await page.goto(`${world.web.url}/user/messages/1`)
  await row(page, 14).waitFor()
  await page.locator('[data-testid=messages-skeleton]').waitFor({ state: 'detached' })
  await waitFor(async () => (await fromEnd(page)) < 2)
  assert.equal(sent('GET', '/api/account/user/').length, 2)
  assert.deepEqual(markReads(), [])

  await world.fixture.control('release', { path: '/api/account/user/' })
  await waitFor(() => markReads().length === 2)
  assert.deepEqual(markReads().map(r => r.path).sort(), ['/api/chat/messages/11/mark-read/', '/api/chat/messages/14/mark-read/'])
  await waitFor(async () => (await row(page, 13).locator('.message-bubble').getAttribute('class')) === 'message-bubble text from-own')
  assert.equal(await page.evaluate(s => eval(s).threads.find(t => t.id === 1).unread_count, chatStore), 0)
})

test('a thread read that answers after the read marks does not bring its count back: the badge stays right, also 2 s later', async () => {
  await world.fixture.control('chat', {
    threads: [direct(1, { unread_count: 2 }), direct(2, { unread_count: 3 })],
    messages: { 1: [fromFriend(11, at(0, 0, 10)), fromFriend(12, at(0, 0, 11))] },
  })
  await world.fixture.control('delay', { method: 'GET', path: '/api/chat/threads/1/', hold: true })
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  // Not `open`: the held read keeps the network busy.
  await page.goto(`${world.web.url}/user/messages/1`)
  await waitFor(() => markReads().length === 2)
  await world.fixture.control('release', { path: '/api/chat/threads/1/' })
  await page.locator('[data-testid=bar-skeleton]').waitFor({ state: 'detached' })
  await waitFor(async () => (await badge(page).innerText().catch(() => '')) === '3')
  await new Promise(r => setTimeout(r, 2000))
  assert.equal(await badge(page).innerText(), '3')
  assert.equal(await page.evaluate(s => eval(s).threads.find(t => t.id === 1).unread_count, chatStore), 0)
})

test('live frames: appended and scrolled to even when scrolled up, into the chat store; other threads, repeats, receipts', async () => {
  const history = Array.from({ length: 30 }, (_, i) => fromFriend(100 + i, minutesAgo(40 - i), { is_read_by_me: true }))
  history.push({ id: 5, sender: ME, content: 'моё', timestamp: minutesAgo(5) })
  const page = await openThread('/user/messages/1', {
    chat: { threads: [direct(1), direct(2, { unread_count: 4 })], messages: { 1: history } },
  })
  await socketOpen()
  const pane = page.locator('[data-testid=messages-pane]')
  await waitFor(async () => (await fromEnd(page)) < 2)
  await waitFor(async () => (await badge(page).innerText().catch(() => '')) === '4')

  await pane.evaluate(p => p.scrollTo({ top: 0, behavior: 'instant' }))
  await push(newMessage(30, { thread_id: '1', content: 'привет' }))
  await row(page, 30).waitFor()
  await waitFor(async () => (await fromEnd(page)) < 2)
  assert.equal((await shownIds(page)).at(-1), '30')
  const last = await page.evaluate(s => eval(s).threads.find(t => t.id === 1).last_message, chatStore)
  assert.equal(last.content, 'привет')
  assert.equal(last.id, 30)

  const before = await bubbles(page).count()
  await push(newMessage(31, { thread_id: 2 }))
  await push(newMessage('5', { sender_id: ME, content: 'моё' }))
  await push({ type: 'message_read', message_id: 5 })
  await waitFor(async () => (await row(page, 5).locator('.fa-check-double').count()) === 1)
  assert.equal(await bubbles(page).count(), before)
  assert.equal(await row(page, 5).count(), 1)
  assert.equal(await row(page, 31).count(), 0)
  assert.equal(await badge(page).innerText(), '4')
  const other = await page.evaluate(s => eval(s).threads.find(t => t.id === 2), chatStore)
  assert.equal(other.last_message, undefined)
  assert.equal(other.unread_count, 4)

  // A drop schedules a reconnect after 2 s; leaving the view first cancels it.
  const attempts = socketLog().attempts.length
  await world.fixture.control('chat-drop')
  await waitFor(() => socketLog().connections.size === 0)
  await page.locator('[data-testid="left-bar"] .menu-item', { hasText: 'Сообщения' }).click()
  await waitForPath(page, '/user/messages')
  await new Promise(r => setTimeout(r, 2500))
  assert.equal(socketLog().attempts.length, attempts)
})

test('a drop and a reopen: what was posted in the gap is read again and listed once; the reader\'s place kept when scrolled up, the end followed at the bottom', async () => {
  const history = Array.from({ length: 40 }, (_, i) => fromFriend(100 + i, minutesAgo(45 - i), { is_read_by_me: true }))
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: history } } })
  await socketOpen()
  const pane = page.locator('[data-testid=messages-pane]')
  await waitFor(async () => (await fromEnd(page)) < 2)
  const messagesRead = () => sent('GET', '/api/chat/threads/1/messages/').length
  assert.equal(messagesRead(), 1)

  // The reconnect's handshake waits, so the gap's message is surely stored first.
  const dropAndPost = async (message) => {
    await world.fixture.control('chat-ws', { delayMs: 300 })
    const opened = socketLog().attempts.filter(a => a.openedAt).length
    await world.fixture.control('chat-drop')
    await waitFor(() => socketLog().connections.size === 0)
    world.fixture.state.chat.messages[1].push(message)
    await waitFor(() => socketLog().attempts.filter(a => a.openedAt).length === opened + 1)
  }

  await pane.evaluate(p => p.scrollTo({ top: 100, behavior: 'instant' }))
  await dropAndPost(fromFriend(200, new Date().toISOString(), { content: 'пока вас не было' }))
  await row(page, 200).waitFor()
  assert.equal(messagesRead(), 2)
  assert.equal(await pane.evaluate(p => p.scrollTop), 100, 'the reader stays where they were')
  const ids = await shownIds(page)
  assert.equal(ids.length, 41)
  assert.equal(new Set(ids).size, 41, 'nothing listed twice')
  assert.equal(ids.at(-1), '200')
  await waitFor(() => markReads().some(r => r.path === '/api/chat/messages/200/mark-read/') || socketLog().frames.some(f => f.frame.message_id === 200))

  await pane.evaluate(p => p.scrollTo({ top: p.scrollHeight, behavior: 'instant' }))
  await waitFor(async () => (await fromEnd(page)) < 2)
  await dropAndPost(fromFriend(201, new Date(Date.now() + 1000).toISOString()))
  await row(page, 201).waitFor()
  await waitFor(async () => (await fromEnd(page)) < 2)
  assert.equal(await bubbles(page).count(), 42)
})

test('a pane that shrinks or a message that grows after the first scroll keeps a reader at the end there; one who scrolled up stays put', async () => {
  const history = Array.from({ length: 40 }, (_, i) => fromFriend(100 + i, minutesAgo(45 - i), { is_read_by_me: true }))
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: history } } })
  const pane = page.locator('[data-testid=messages-pane]')
  await waitFor(async () => (await fromEnd(page)) < 2)
  const frames = () => page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))))
  // What a header or composer drawn late does: the pane loses height from below.
  const shrink = px => pane.evaluate((p, by) => {
    const height = `${p.clientHeight - by}px`
    p.style.height = height
    p.style.maxHeight = height
  }, px)
  const grow = id => row(page, id).evaluate((r) => { r.style.paddingBottom = '120px' })

  await shrink(81)
  await waitFor(async () => (await fromEnd(page)) < 2)
  await grow(139)
  await waitFor(async () => (await fromEnd(page)) < 2)

  await pane.evaluate(p => p.scrollTo({ top: 100, behavior: 'instant' }))
  await frames()
  await shrink(40)
  await grow(120)
  await frames()
  await frames()
  assert.equal(await pane.evaluate(p => p.scrollTop), 100, 'the reader who went up keeps their place')
})

test('the scroll-down button at 201 px from the end and not at 200; the pane\'s height rules at 700 px wide', async () => {
  const history = Array.from({ length: 40 }, (_, i) => fromFriend(100 + i, at(0, 0, i), { is_read_by_me: true }))
  const page = await openThread('/user/messages/1', { chat: { threads: [direct(1)], messages: { 1: history } } })
  const pane = page.locator('[data-testid=messages-pane]')
  const button = page.locator('[data-testid=scroll-down]')
  await waitFor(async () => (await fromEnd(page)) < 2)
  const scrollTo = distance => pane.evaluate(async (p, d) => {
    p.scrollTo({ top: p.scrollHeight - p.clientHeight - d, behavior: 'instant' })
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))
    return p.scrollHeight - p.scrollTop - p.clientHeight
  }, distance)
  assert.equal(await scrollTo(201), 201)
  await button.waitFor()
  assert.equal(await scrollTo(200), 200)
  await button.waitFor({ state: 'detached' })
  await scrollTo(500)
  await button.click()
  await waitFor(async () => (await fromEnd(page)) < 2)

  for (const [height, expected] of [[800, 'margin'], [320, 'floor']]) {
    await page.setViewportSize({ width: 700, height })
    const measured = await page.evaluate(async () => {
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))
      const p = document.querySelector('[data-testid=messages-pane]').getBoundingClientRect()
      const c = document.querySelector('[data-testid=composer-area]').getBoundingClientRect()
      const filters = document.querySelector('.page-header-filters')
      return { below: window.innerHeight - p.top - p.height - c.height, height: p.height, filters: getComputedStyle(filters).display }
    })
    assert.notEqual(measured.filters, 'none', 'the conversation bar stays at 700 px')
    if (expected === 'margin') assert.ok(Math.abs(measured.below - 96) < 1, `96 px below the composer area, got ${measured.below}`)
    else assert.equal(measured.height, 220)
  }
})
