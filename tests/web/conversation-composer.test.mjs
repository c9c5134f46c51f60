// The conversation view's header, composer and pictures in Chromium against
// the fixture's chat service and chat socket: the bar, the page title and the
// complaint; sending over the socket or the chat API with typing frames; the
// blocked notices; picture uploads, their limits, the drawing and the viewer.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitFor, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, sent } = suite

const ME = 1
const NICK = { id: 42, nickname: 'nick' }
const PLAYER = { id: ME, nickname: 'player' }
const IMAGE_LIMIT = 5_242_880
const GIF_LIMIT = 10_485_760

const socketLog = () => world.fixture.state.chatWs
const framesOf = type => socketLog().frames.filter(f => f.frame?.type === type)
const input = page => page.locator('[data-testid=message-input]')
const bubbles = page => page.locator('[data-testid=message-row]')

function dialogs(page, answer = true) {
  const seen = []
  page.on('dialog', async (d) => {
    seen.push({ type: d.type(), message: d.message() })
    await (answer ? d.accept() : d.dismiss())
  })
  return seen
}

const direct = (id, extra = {}) => ({ id, thread_type: 'DIRECT', participants: [ME, 42], participants_info: [PLAYER, NICK], ...extra })

// `clock`: the page's timers on Playwright's clock, which runs as the real
// one until paused.
async function openThread(id, { chat = {}, socket, wait = true, clock = false } = {}) {
  await world.fixture.control('chat', { threads: [direct(7)], ...chat })
  if (socket) await world.fixture.control('chat-ws', socket)
  const page = await world.page()
  if (clock) await page.clock.install()
  // Each socket frame as it leaves the page.
  await page.addInitScript(() => {
    window.__socketSends = []
    const send = WebSocket.prototype.send
    WebSocket.prototype.send = function (data) {
      window.__socketSends.push(String(data))
      return send.call(this, data)
    }
  })
  await seedSession(page, world.fixture.state.tokens.regular)
  // A held read keeps the network busy: without `wait` the page is only opened.
  if (wait) await open(page, world.web.url, `/user/messages/${id}`)
  else await page.goto(`${world.web.url}/user/messages/${id}`)
  if (wait) {
    await page.locator('[data-testid=thread-name]').waitFor()
    await page.locator('[data-testid=messages-skeleton]').waitFor({ state: 'detached' })
  }
  return page
}
const socketOpen = () => waitFor(() => socketLog().connections.size === 1)
const push = frame => world.fixture.control('chat-push', { frame })

test('the bar and the title: a direct partner, the loading state, typists, a group without a name', async () => {
  await world.fixture.control('delay', { method: 'GET', path: '/api/chat/threads/7/', hold: true })
  const page = await openThread(7, { wait: false })
  await page.locator('[data-testid=bar-skeleton]').waitFor()
  await waitFor(async () => (await page.title()) === 'Загрузка беседы — Сообщения | Норвалис')
  await world.fixture.control('release', { path: '/api/chat/threads/7/' })
  await page.locator('[data-testid=thread-name]').waitFor()
  assert.equal(await page.locator('[data-testid=thread-name]').innerText(), 'nick')
  assert.equal(await page.locator('[data-testid=thread-status]').innerText(), 'В сети')
  await waitFor(async () => (await page.title()) === 'Чат с nick — Сообщения | Норвалис')

  await socketOpen()
  const typing = (user, nickname, is_typing = true) => push({ type: 'typing', thread_id: 7, user_id: user, user_nickname: nickname, is_typing })
  await typing(42, 'nick')
  await waitFor(async () => (await page.locator('[data-testid=thread-status]').innerText()) === 'nick печатает...')
  await typing(43, 'b')
  await waitFor(async () => (await page.locator('[data-testid=thread-status]').innerText()) === 'Несколько пользователей печатают...')

  const members = Array.from({ length: 5 }, (_, i) => ({ id: 100 + i, nickname: `m${i}` }))
  await world.fixture.control('chat', { threads: [{ id: 8, thread_type: 'GROUP', name: '', participants_info: [PLAYER, ...members] }] })
  await open(page, world.web.url, '/user/messages/8')
  await page.locator('[data-testid=thread-name]').waitFor()
  assert.equal(await page.locator('[data-testid=thread-name]').innerText(), 'Групповой чат')
  assert.equal(await page.locator('[data-testid=thread-status]').innerText(), '6 участников')
  assert.equal(await page.locator('.conversation-bar-member').count(), 3)
  assert.equal(await page.locator('[data-testid=members-more]').evaluate(e => e.textContent), ' +2')
  await waitFor(async () => (await page.title()) === 'Групповой чат — Сообщения | Норвалис')
})

test('"Пожаловаться" opens the support form with the complaint; a group names its first other member', async () => {
  const page = await openThread(7, {
    chat: {
      messages: {
        7: [
          { id: 1, sender: 42, sender_info: NICK, content: 'Привет', timestamp: '2026-03-01T10:00:00Z' },
          { id: 2, sender: ME, sender_info: PLAYER, content: 'Хай', timestamp: '2026-03-01T10:01:00Z' },
        ],
      },
    },
  })
  await page.locator('[data-testid=menu-button]').click()
  await page.locator('[data-testid=menu-complaint]').click()
  await page.locator('[data-testid=support-create]').waitFor()
  assert.equal(await page.locator('[data-testid=support-subject]').inputValue(), 'Жалоба на nick')
  assert.equal(await page.locator('[data-testid=support-message]').inputValue(),
    'Беседа: 7\nУчастник: nick (ID 42)\n\nПричина:\n\n\nКонтекст (последние сообщения):\n[nick] Привет\n[player] Хай')
})

test('over the socket: Enter sends the trimmed text and waits for the echo; blanks send nothing; Shift+Enter breaks the line', async () => {
  const page = await openThread(7)
  await socketOpen()
  await input(page).fill('  Привет ')
  const listedAtOnce = await page.evaluate(() => {
    const field = document.querySelector('[data-testid=message-input]')
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }))
    return document.querySelectorAll('[data-testid=message-row]').length
  })
  assert.equal(listedAtOnce, 0)
  assert.equal(await input(page).inputValue(), '')
  await waitFor(() => framesOf('chat_message').length === 1)
  assert.deepEqual(framesOf('chat_message')[0].frame, { type: 'chat_message', thread_id: 7, content: 'Привет', attachments: [] })
  await waitFor(async () => (await bubbles(page).count()) === 1)

  await input(page).fill('   ')
  await input(page).press('Enter')
  assert.equal(await input(page).inputValue(), '   ')
  await input(page).fill('a')
  await input(page).press('Shift+Enter')
  assert.equal(await input(page).inputValue(), 'a\n')
  assert.equal(framesOf('chat_message').length, 1)
})

test('socket down: the chat API takes the message once; refusals alert and put the text back', async () => {
  const page = await openThread(7, { socket: { rejectNext: 1000 } })
  const seen = dialogs(page)
  await input(page).fill(' Привет ')
  await input(page).press('Enter')
  await waitFor(async () => (await bubbles(page).count()) === 1)
  assert.deepEqual(sent('POST', '/api/chat/messages/send/').map(r => r.body), [{ thread_id: 7, content: 'Привет', attachments: [] }])

  for (const [status, body, alert] of [[400, { error: 'X' }, 'X'], [500, { detail: 'сбой' }, 'Ошибка отправки сообщения']]) {
    await world.fixture.control('fail', { method: 'POST', path: '/api/chat/messages/send/', status, body, times: 1 })
    await input(page).fill(' ещё ')
    await input(page).press('Enter')
    await waitFor(() => seen.length > 0)
    assert.deepEqual(seen.splice(0), [{ type: 'alert', message: alert }])
    assert.equal(await input(page).inputValue(), 'ещё')
  }
  assert.equal(await bubbles(page).count(), 1)
  assert.equal(framesOf('chat_message').length, 0)
})

test('socket down: a slow failing send keeps what was typed meanwhile and alerts; into an empty field the text comes back; a 204 send is a success', async () => {
  const page = await openThread(7, { socket: { rejectNext: 1000 } })
  const seen = dialogs(page)
  for (const [typed, after] of [['новый текст', 'новый текст'], ['', 'первое']]) {
    await world.fixture.control('delay', { method: 'POST', path: '/api/chat/messages/send/', hold: true })
    await world.fixture.control('fail', { method: 'POST', path: '/api/chat/messages/send/', status: 500, body: { detail: 'сбой' }, times: 1 })
    await input(page).fill('первое')
    await input(page).press('Enter')
    await waitFor(async () => sent('POST', '/api/chat/messages/send/').length > 0 && (await input(page).inputValue()) === '')
    if (typed) await input(page).fill(typed)
    await world.fixture.control('release', { path: '/api/chat/messages/send/' })
    await waitFor(() => seen.length > 0)
    assert.deepEqual(seen.splice(0), [{ type: 'alert', message: 'Ошибка отправки сообщения' }])
    assert.equal(await input(page).inputValue(), after)
    world.fixture.state.requests.length = 0
  }

  await world.fixture.control('chat', { emptyWrites: true })
  await input(page).fill('без ответа')
  await input(page).press('Enter')
  await page.locator('[data-testid=message-text]', { hasText: 'без ответа' }).waitFor()
  assert.equal(await bubbles(page).count(), 1)
  assert.equal(await input(page).inputValue(), '')
  assert.deepEqual(seen, [])
})

test('typing: a start per input, one stop 3 s after the last; none with the socket down; leaving sends the pending stop', async () => {
  const page = await openThread(7, { clock: true })
  await socketOpen()
  // Half a second apart on the page's clock; the stop is counted from the
  // last key, where the frames leave the page.
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  const leftPage = () => page.evaluate(() => window.__socketSends.filter(data => data.includes('"typing"')).map(data => JSON.parse(data).is_typing))
  for (const key of 'абвгд') {
    await input(page).pressSequentially(key)
    await page.clock.runFor(500)
  }
  await page.clock.runFor(2_499)
  assert.deepEqual(await leftPage(), [true, true, true, true, true], 'no stop before 3 s after the last key')
  await page.clock.runFor(1)
  assert.deepEqual(await leftPage(), [true, true, true, true, true, false])
  await waitFor(() => framesOf('typing').length === 6)
  assert.deepEqual(framesOf('typing').map(f => f.frame.is_typing), [true, true, true, true, true, false])
  await page.clock.resume()

  await input(page).pressSequentially('е')
  await waitFor(() => framesOf('typing').length === 7)
  await page.locator('[data-testid=back-button]').click()
  await waitForPath(page, '/user/messages')
  await waitFor(() => framesOf('typing').length === 8)
  assert.equal(framesOf('typing')[7].frame.is_typing, false)

  const down = await openThread(7, { socket: { rejectNext: 1000 } })
  await input(down).pressSequentially('аб')
  await new Promise(r => setTimeout(r, 300))
  assert.equal(framesOf('typing').length, 8)
})

test('blocked: the partner\'s block and the user\'s own replace the composer; a group is never blocked', async () => {
  const blockedBy = { id: 1, direction: 'incoming', user_id: 43, nickname: 'other' }
  const page = await openThread(9, {
    chat: { threads: [direct(9, { participants: [ME, 43], participants_info: [PLAYER, { id: 43, nickname: 'other' }] }), direct(7)], blocked: [blockedBy] },
  })
  const notice = page.locator('[data-testid=blocked-notice]')
  await notice.waitFor()
  assert.equal(await notice.innerText(), 'Вы не можете взаимодействовать с этим игроком\nЭтот игрок ограничил отправку заявок и сообщений.')
  assert.equal(await input(page).count(), 0)

  await open(page, world.web.url, '/user/messages/7')
  await input(page).waitFor()
  const seen = dialogs(page)
  await page.locator('[data-testid=menu-button]').click()
  await page.locator('[data-testid=menu-block]').click()
  await notice.waitFor()
  assert.deepEqual(seen, [{ type: 'confirm', message: 'Заблокировать nick?' }])
  assert.equal(sent('POST', '/api/chat/friends/block/42/').length, 1)
  assert.equal(await notice.innerText(), 'Вы заблокировали этого игрока\nВы не можете отправлять сообщения заблокированному пользователю.')

  await world.fixture.control('chat', {
    threads: [{ id: 8, thread_type: 'GROUP', name: 'Рейд', participants: [ME, 42], participants_info: [PLAYER, NICK] }],
  })
  await open(page, world.web.url, '/user/messages/8')
  await input(page).waitFor()
  assert.equal(await notice.count(), 0)
})

test('the block confirmation names the partner, and reads cleanly for one without a nickname', async () => {
  for (const [partner, question] of [[NICK, 'Заблокировать nick?'], [{ id: 42 }, 'Заблокировать?'], [{ id: 42, nickname: '  ' }, 'Заблокировать?']]) {
    await suite.reset()
    // A blank nickname draws an empty name, so the bar's skeleton going tells the thread is there.
    const page = await openThread(7, { chat: { threads: [direct(7, { participants_info: [PLAYER, partner] })] }, wait: false })
    await page.locator('[data-testid=bar-skeleton]').waitFor({ state: 'detached' })
    await input(page).waitFor()
    const seen = dialogs(page, false)
    await page.locator('[data-testid=menu-button]').click()
    await page.locator('[data-testid=menu-block]').click()
    await waitFor(() => seen.length === 1)
    assert.deepEqual(seen, [{ type: 'confirm', message: question }])
    assert.equal(sent('POST', '/api/chat/friends/block/42/').length, 0)
  }
})

test('pictures: the limits, the form, the preview and its id in the send; replacing, removing, refusals, uploading', async () => {
  const page = await openThread(7)
  await socketOpen()
  const seen = dialogs(page)
  const file = (size, name = 'a.png', mimeType = 'image/png') => ({ name, mimeType, buffer: Buffer.alloc(size, 1) })
  const uploads = path => sent('POST', path)

  await page.locator('[data-testid=image-upload]').setInputFiles(file(IMAGE_LIMIT + 1))
  await page.locator('[data-testid=image-upload]').setInputFiles(file(IMAGE_LIMIT + 1))
  await waitFor(() => seen.length === 2)
  assert.deepEqual(seen.splice(0).map(d => d.message), ['Файл слишком большой. Максимум 5 МБ', 'Файл слишком большой. Максимум 5 МБ'])
  assert.equal(uploads('/api/chat/messages/upload-image/').length, 0)

  await page.locator('[data-testid=image-upload]').setInputFiles(file(IMAGE_LIMIT))
  await page.locator('[data-testid=upload-preview]').waitFor()
  const [first] = uploads('/api/chat/messages/upload-image/')
  assert.deepEqual(first.body.multipart.map(p => p.name), ['image', 'thread_id'])
  assert.equal(first.body.multipart[0].data.length, IMAGE_LIMIT)
  assert.equal(first.body.multipart[1].data.toString(), '7')
  assert.match(first.headers['content-type'], /^multipart\/form-data; boundary=/)
  assert.equal(await input(page).getAttribute('placeholder'), 'Нажмите Enter для отправки')

  await page.locator('[data-testid=gif-upload]').setInputFiles(file(GIF_LIMIT, 'b.gif', 'image/gif'))
  await waitFor(() => uploads('/api/chat/messages/upload-gif/').length === 1)
  await waitFor(async () => (await page.locator('[data-testid=attach-button]').isEnabled()))
  const gifId = world.fixture.state.chat.nextId
  await input(page).press('Enter')
  await waitFor(() => framesOf('chat_message').length === 1)
  assert.deepEqual(framesOf('chat_message')[0].frame, { type: 'chat_message', thread_id: 7, content: '', attachments: [gifId] })
  await page.locator('[data-testid=upload-preview]').waitFor({ state: 'detached' })

  await page.locator('[data-testid=image-upload]').setInputFiles(file(10))
  await page.locator('[data-testid=upload-preview]').waitFor()
  await page.locator('[data-testid=remove-upload]').click()
  await input(page).fill('текст')
  await input(page).press('Enter')
  await waitFor(() => framesOf('chat_message').length === 2)
  assert.deepEqual(framesOf('chat_message')[1].frame.attachments, [])

  await page.locator('[data-testid=image-upload]').setInputFiles(file(10))
  await page.locator('[data-testid=upload-preview]').waitFor()
  for (const [body, alert] of [[{ error: 'Нельзя' }, 'Нельзя'], [{}, 'Ошибка загрузки изображения']]) {
    await world.fixture.control('fail', { method: 'POST', path: '/api/chat/messages/upload-image/', status: 400, body, times: 1 })
    await page.locator('[data-testid=image-upload]').setInputFiles(file(11))
    await waitFor(() => seen.length === 1)
    assert.equal(seen.splice(0)[0].message, alert)
    assert.equal(await page.locator('[data-testid=upload-preview]').count(), 1, 'the earlier picture stays')
  }

  await world.fixture.control('delay', { method: 'POST', path: '/api/chat/messages/upload-image/', hold: true })
  await page.locator('[data-testid=image-upload]').setInputFiles(file(12))
  await waitFor(async () => (await input(page).getAttribute('placeholder')) === 'Загрузка...')
  await input(page).fill('пока грузится')
  assert.equal(await page.locator('[data-testid=send-button]').isDisabled(), true)
  await input(page).press('Enter')
  await world.fixture.control('release', { path: '/api/chat/messages/upload-image/' })
  await waitFor(async () => (await input(page).getAttribute('placeholder')) === 'Нажмите Enter для отправки')
  assert.equal(framesOf('chat_message').length, 2)
})

test('drawing: addresses from the API origin, ids kept as text, the older form, and the viewer for images only', async () => {
  const origin = world.fixture.url
  const page = await openThread(7, {
    chat: {
      messages: {
        7: [
          { id: 1, sender: 42, message_type: 'IMAGE', content: '', timestamp: '2026-03-01T10:00:00Z', attachments: [{ id: 'a', media_type: 'IMAGE', secure_url: '/media/chat/a.png' }] },
          { id: 2, sender: 42, message_type: 'GIF', content: '', timestamp: '2026-03-01T10:01:00Z', attachments: [{ media_id: 77, media_type: 'GIF', url: 'chat/b.gif' }] },
          { id: 3, sender: 42, message_type: 'IMAGE', content: '/media/chat/old.png', timestamp: '2026-03-01T10:02:00Z', attachments: [{ id: 'c', secure_url: '' }] },
        ],
      },
    },
  })
  const media = id => page.locator(`[data-testid=message-row][data-message-id="${id}"] [data-testid=message-media]`)
  assert.equal(await media(1).locator('img').getAttribute('src'), `${origin}/chat/a.png`)
  assert.equal(await media(2).getAttribute('data-media-id'), '77')
  assert.equal(await media(2).getAttribute('class'), 'message-media message-gif')
  assert.equal(await media(3).locator('img').getAttribute('src'), `${origin}/chat/old.png`)
  assert.equal(await page.locator('[data-testid=message-row][data-message-id="3"] [data-testid=message-text]').count(), 0)

  await media(2).locator('img').click()
  await new Promise(r => setTimeout(r, 200))
  assert.equal(await page.getByText('Предпросмотр изображения').count(), 0)
  await media(1).locator('img').click()
  await page.getByText('Предпросмотр изображения').waitFor()
  assert.equal(await page.locator('[data-testid=viewer-picture]').getAttribute('src'), `${origin}/chat/a.png`)
})
