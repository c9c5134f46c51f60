// The client's desktop features in Chromium, with the shell played by the
// emulation script: the update banner, device registration, live frames
// shown as toasts, and the notifications socket against the fixture.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, sent: requests, until } = suite

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/
const update = { rid: 3, currentVersion: '1.0.0', version: '9.9.9', date: '2026-01-02T03:04:05Z', body: 'Быстрее и стабильнее', rawJson: {} }
const tokens = () => world.fixture.state.tokens
const wsLog = () => world.fixture.state.ws.log
const calls = page => page.evaluate(() => window.__shellEmulation.calls.map(c => c.cmd))
const pinia = id => `document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get('${id}')`

// A shell page whose update commands answer as given; the install sends
// Started and one Progress, then waits until the page calls __finishInstall.
async function shellPage({ check = update } = {}) {
  const page = await world.page({ shell: true })
  await page.addInitScript((answer) => {
    const answers = window.__shellEmulation.answers
    answers['plugin:updater|check'] = answer
    answers['plugin:notification|notify'] = null
    answers['plugin:process|restart'] = null
    answers['plugin:updater|download_and_install'] = ({ onEvent }) => new Promise((resolve) => {
      onEvent.onmessage({ event: 'Started', data: { contentLength: 1000 } })
      onEvent.onmessage({ event: 'Progress', data: { chunkLength: 250 } })
      window.__finishInstall = () => {
        onEvent.onmessage({ event: 'Progress', data: { chunkLength: 750 } })
        onEvent.onmessage({ event: 'Finished' })
        resolve(null)
      }
    })
  }, check)
  return page
}

test('the update banner: offer, download with progress and disabled buttons, then restart', async () => {
  const page = await shellPage()
  await open(page, world.web.url, '/404')
  const banner = page.locator('[data-testid="desktop-updater-banner"]')
  await banner.waitFor()
  assert.equal(await page.locator('[data-testid="desktop-updater-title"]').innerText(), 'Доступно обновление до версии 9.9.9')
  assert.equal(await page.locator('[data-testid="desktop-updater-notes"]').innerText(), 'Быстрее и стабильнее')
  const box = await banner.boundingBox()
  assert.deepEqual([Math.round(1280 - box.x - box.width), Math.round(800 - box.y - box.height), Math.round(box.width)], [16, 16, 380])

  const install = page.locator('[data-testid="desktop-updater-install"]')
  const later = page.locator('[data-testid="desktop-updater-later"]')
  assert.equal(await install.innerText(), 'Установить')
  await install.click()
  await page.waitForFunction(() => document.querySelector('[data-testid="desktop-updater-install"]').innerText === 'Скачивание 25%')
  assert.deepEqual([await install.isDisabled(), await later.isDisabled()], [true, true])
  assert.equal(await page.locator('[data-testid="desktop-updater-progress"]').evaluate(e => e.style.width), '25%')
  await page.evaluate(() => window.__finishInstall())
  await until(async () => (await calls(page)).includes('plugin:process|restart'), 'the restart')
  assert.deepEqual((await calls(page)).filter(c => !c.startsWith('plugin:notification')),
    ['plugin:updater|check', 'plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:process|restart'])
  const installCall = await page.evaluate(() => window.__shellEmulation.calls.find(c => c.cmd === 'plugin:updater|download_and_install').payload)
  assert.equal(installCall.rid, 3)
  assert.match(installCall.onEvent, /^__CHANNEL__:\d+$/)
  await page.close()
})

test('"Позже" hides the offer; an update without notes shows the heading only; no update, no banner', async () => {
  for (const [check, shown] of [[update, true], [{ ...update, body: '' }, true], [null, false]]) {
    const page = await shellPage({ check })
    await open(page, world.web.url, '/404')
    await until(async () => (await calls(page)).includes('plugin:updater|check'), 'the check')
    const banner = page.locator('[data-testid="desktop-updater-banner"]')
    if (!shown) {
      await page.waitForTimeout(200)
      assert.equal(await banner.count(), 0)
    } else {
      await banner.waitFor()
      assert.equal(await page.locator('[data-testid="desktop-updater-notes"]').count(), check.body ? 1 : 0)
      await page.locator('[data-testid="desktop-updater-later"]').click()
      await banner.waitFor({ state: 'detached' })
    }
    await page.close()
  }
})

test('in a plain browser: no bridge, no banner, no registration, yet the socket opens', async () => {
  await suite.reset()
  const page = await world.page()
  const scripts = []
  page.on('response', (r) => { if (r.url().endsWith('.js')) scripts.push(r.text().catch(() => '')) })
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/404')
  await until(() => world.fixture.state.sockets.size === 1, 'the socket')
  await page.waitForTimeout(300)
  // The bridge's toast, updater and process pieces are loaded on first use only.
  const loaded = await Promise.all(scripts)
  assert.ok(loaded.length > 0)
  for (const key of ['plugin:updater|check', 'plugin:process|restart', 'plugin:notification|is_permission_granted']) {
    assert.ok(!loaded.some(text => text.includes(key)), key)
  }
  assert.equal(await page.evaluate(() => typeof window.__NORVALIS_BRIDGE__), 'undefined')
  assert.equal(await page.locator('[data-testid="desktop-updater-banner"]').count(), 0)
  assert.equal(requests('POST', '/api/notifications/devices/register/').length, 0)
  await page.close()
})

test('signed in inside the shell: the device is registered before the first session check, with the same id after a reload', async () => {
  await suite.reset()
  const page = await shellPage({ check: null })
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/user/dashboard')
  await page.locator('[data-testid="dashboard"]').waitFor()
  const order = () => world.fixture.state.requests.map(r => `${r.method} ${r.path}`)
  const first = order()
  const register = first.indexOf('POST /api/notifications/devices/register/')
  assert.ok(register >= 0 && register < first.indexOf('GET /api/account/user/'), first.join('\n'))
  const [device] = world.fixture.state.notifications.devices
  assert.match(device.token, UUID_V4)
  assert.deepEqual({ ...device, token: 'id' }, { account: 'regular', provider: 'websocket', token: 'id', platform: 'linux-hub', device_label: 'Норвалис Десктоп' })
  const [req] = requests('POST', '/api/notifications/devices/register/')
  assert.equal(req.headers.authorization, `Bearer ${tokens().regular}`)

  await page.reload()
  await page.locator('[data-testid="dashboard"]').waitFor()
  const devices = world.fixture.state.notifications.devices
  assert.equal(devices.length, 2)
  assert.equal(devices[1].token, device.token)
  await page.close()
})

test('live frames: a notification becomes a toast and the count is read again; anything else changes nothing', async () => {
  await suite.reset()
  const page = await shellPage({ check: null })
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/404')
  await until(() => world.fixture.state.sockets.size === 1, 'the socket')
  const notifies = () => page.evaluate(() => window.__shellEmulation.calls.filter(c => c.cmd === 'plugin:notification|notify').map(c => c.payload))
  // The left bar reads the count once on its own at the start.
  const unreadReads = () => requests('GET', '/api/notifications/inbox/').filter(r => r.query.includes('unread=1')).length - base
  const base = requests('GET', '/api/notifications/inbox/').filter(r => r.query.includes('unread=1')).length

  await world.fixture.control('push', { type: 'notification' })
  await until(() => unreadReads() === 1, 'the unread count')
  assert.deepEqual(await notifies(), [{ options: { title: 'Норвалис', body: '' } }])
  await until(async () => (await page.evaluate(`${pinia('notifications')}.unreadCount`)) === 1, 'the count in the store')

  // A text body goes out as it is, anything else as JSON.
  for (const frame of [{ type: 'chat_message', title: 'x' }, [{ type: 'notification' }], 'not json {', 7, '"notification"']) {
    await world.fixture.control('push', frame)
  }
  await world.fixture.control('push', { type: 'notification', title: 'Друг', body: 'Новая заявка' })
  await until(() => unreadReads() === 2, 'the second read')
  assert.deepEqual(await notifies(), [{ options: { title: 'Норвалис', body: '' } }, { options: { title: 'Друг', body: 'Новая заявка' } }])
  assert.equal(world.fixture.state.sockets.size, 1, 'the socket stays open')
  assert.ok(world.consoleLines.some(l => l.text.startsWith('[notifications-ws] bad message')))
  await page.close()
})

// The notification sockets the page makes and the closes it sees, counted as
// they happen (a close's own handler has run once the count shows it).
async function countSockets(page) {
  await page.addInitScript(() => {
    const Native = window.WebSocket
    window.__sockets = { made: 0, closed: 0 }
    window.WebSocket = class extends Native {
      constructor(...args) {
        super(...args)
        if (!String(args[0]).includes('/ws/notifications/')) return
        window.__sockets.made += 1
        this.addEventListener('close', () => { window.__sockets.closed += 1 })
      }
    }
  })
  return () => page.evaluate(() => ({ ...window.__sockets }))
}

test('reconnects for real: 2, 4 and 8 s between failed attempts, 2 s again after an open', async () => {
  await suite.reset()
  const page = await world.page()
  const sockets = await countSockets(page)
  // The waits counted on the page's clock, whatever the machine's speed.
  await page.clock.install()
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/404')
  await until(() => world.fixture.state.sockets.size === 1, 'the socket')
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  await world.fixture.control('ws-reject', { times: 2 })
  await world.fixture.control('ws-drop')
  // After each close: nothing a moment before the wait is over, the next attempt at its end.
  for (const [wait, closes] of [[2000, 1], [4000, 2], [8000, 3]]) {
    await until(async () => (await sockets()).closed === closes, `close ${closes}`)
    const made = (await sockets()).made
    await page.clock.runFor(wait - 1)
    assert.equal((await sockets()).made, made, `no attempt before ${wait} ms`)
    await page.clock.runFor(1)
    assert.equal((await sockets()).made, made + 1, `an attempt at ${wait} ms`)
  }
  await until(() => wsLog().length === 4 && wsLog()[3].outcome === 'open' && world.fixture.state.sockets.size === 1, 'three attempts')
  assert.deepEqual(wsLog().map(e => e.outcome), ['open', 'reject', 'reject', 'open'])
  await world.fixture.control('ws-drop')
  await until(async () => (await sockets()).closed === 4, 'close 4')
  await page.clock.runFor(1999)
  assert.equal((await sockets()).made, 4, 'no attempt before 2 s')
  await page.clock.runFor(1)
  assert.equal((await sockets()).made, 5, 'an attempt at 2 s after an open')
  await until(() => wsLog().length === 5 && world.fixture.state.sockets.size === 1, 'the reconnect')
  await page.close()
})

test('no reconnect after 4401 or 1000; signing out closes with 1000 "logout"; another account gets a socket of its own', async () => {
  for (const code of [4401, 1000]) {
    await suite.reset()
    const page = await world.page()
    const sockets = await countSockets(page)
    await page.clock.install()
    await seedSession(page, tokens().regular)
    await open(page, world.web.url, '/404')
    await until(() => world.fixture.state.sockets.size === 1, 'the socket')
    await world.fixture.control('ws-close', { code, reason: 'test' })
    // Once the page has seen the close, a minute of its clock brings no attempt.
    await until(async () => (await sockets()).closed === 1, `close ${code}`)
    await page.clock.fastForward(60_000)
    assert.equal((await sockets()).made, 1, `close ${code}`)
    assert.equal(wsLog().length, 1, `close ${code}`)
    await page.close()
  }

  await suite.reset()
  const page = await world.page()
  const sockets = await countSockets(page)
  await page.clock.install()
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/404')
  await until(() => world.fixture.state.sockets.size === 1, 'the socket')
  await page.evaluate(`${pinia('auth')}.setToken(${JSON.stringify(tokens().staff)})`)
  await until(() => wsLog().length === 2 && wsLog()[0].closedAt && world.fixture.state.sockets.size === 1, 'the new socket')
  assert.deepEqual([wsLog()[0].code, wsLog()[0].reason], [1000, 'logout'])
  assert.equal(wsLog()[1].token, tokens().staff)

  await page.evaluate(`${pinia('auth')}.logout()`)
  await until(() => wsLog()[1].closedAt, 'the close')
  assert.deepEqual([wsLog()[1].code, wsLog()[1].reason], [1000, 'logout'])
  await until(async () => (await sockets()).closed === 2, 'the close on the page')
  await page.clock.fastForward(60_000)
  assert.equal((await sockets()).made, 2)
  assert.equal(wsLog().length, 2)
  await page.close()
})

test('a token the backend refuses on the socket is not retried', async () => {
  await suite.reset()
  await world.fixture.control('ws-refuse', { token: tokens().regular })
  const page = await world.page()
  const sockets = await countSockets(page)
  await page.clock.install()
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/404')
  await until(() => wsLog()[0]?.closedAt, 'the refusal')
  assert.equal(wsLog()[0].code, 4401)
  await until(async () => (await sockets()).closed === 1, 'the refusal on the page')
  await page.clock.fastForward(60_000)
  assert.equal((await sockets()).made, 1)
  assert.equal(wsLog().length, 1)
  await page.close()
})
