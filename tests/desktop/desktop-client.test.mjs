// The web client's desktop features in the real window: the window build of
// scripts/build-window-fixture.sh (the client's backend is the fixture
// backend on a fixed loopback port, the update endpoint a release server on
// another), its own D-Bus session with a stand-in notification daemon.
// Signed in, the client registers the device, shows live frames as desktop
// toasts, reconnects its socket, offers the update and installs it.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { existsSync, mkdtempSync, readdirSync, readFileSync, writeFileSync, chmodSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import { buildDir, ensureDisplay, prepareHome, removeFolder, repoRoot, startDriver, tempHome, waitFor } from './lib/desktop.mjs'
import { installerZip, makeCertificates, manifest, sendInChunks, signPackage, startReleaseServer } from './fixtures/release-server.mjs'
import { startFixture } from '../fixture-backend/server.mjs'

const fixtureBuild = join(repoRoot, 'build/window-fixture')
const executable = join(fixtureBuild, 'build/norvalis-hub-update-window')
const listenerBinary = join(buildDir, 'tests/nrv-notify-listener')
const ORIGIN = 'norvalis://hub.localhost'
const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/

const work = mkdtempSync(join(tmpdir(), 'nrv-desktop-client-'))
const toasts = []
let bus, busAddress, listener, fixture, release, driver, session, zip, installerRecord

function startBus(dir) {
  return new Promise((resolve, reject) => {
    const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${join(dir, 'bus')}`],
      { stdio: ['ignore', 'pipe', 'ignore'] })
    daemon.once('error', reject)
    createInterface({ input: daemon.stdout }).once('line', address => resolve({ daemon, address: address.trim() }))
  })
}

function startListener(env) {
  return new Promise((resolve, reject) => {
    const child = spawn(listenerBinary, [], { env, stdio: ['ignore', 'pipe', 'inherit'] })
    child.once('error', reject)
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (line === 'ready') resolve(child)
      else toasts.push(JSON.parse(line))
    })
  })
}

// Starts the program between WebKitWebDriver and it, to keep its exit code
// (dir/exit-code) and its process id (dir/pid).
function launcher(dir) {
  const file = join(dir, 'launch.sh')
  writeFileSync(file, `#!/bin/sh
'${executable}' &
echo $! > '${dir}/pid'
wait $!
echo $? > '${dir}/exit-code.part' && mv '${dir}/exit-code.part' '${dir}/exit-code'
`)
  chmodSync(file, 0o755)
  return file
}

const requests = (method, path) => fixture.state.requests.filter(r => r.method === method && r.path === path)
const wsLog = () => fixture.state.ws.log

before(async () => {
  assert.ok(existsSync(executable), `${executable} is missing: build the test builds (scripts/build.sh -DNORVALIS_TEST_BUILDS=ON)`)
  assert.ok(existsSync(listenerBinary), `${listenerBinary} is missing: build with -DNORVALIS_TEST_BUILDS=ON`)
  const ports = JSON.parse(readFileSync(join(fixtureBuild, 'ports.json'), 'utf8'))
  await ensureDisplay()
  const started = await startBus(work)
  bus = started.daemon
  busAddress = started.address
  const home = prepareHome(tempHome())
  const env = { ...home.env, DBUS_SESSION_BUS_ADDRESS: started.address, NO_AT_BRIDGE: '1', TMPDIR: work }
  listener = await startListener({ ...process.env, ...env })
  fixture = await startFixture({ port: ports.fixturePort })

  const tls = makeCertificates(join(buildDir, 'test-ca', 'ca.pem'), join(work, 'certs'))
  installerRecord = join(work, 'installer-args.txt')
  zip = installerZip(join(work, 'zip'), installerRecord)
  const routes = {}
  release = await startReleaseServer(tls.server, routes, { port: ports.updatePort })
  routes['/releases/windows-x86_64/0.1.13/latest.json'] = manifest(release.base, signPackage(zip))
  routes['/package.zip'] = sendInChunks(zip, { chunk: 256 })

  driver = await startDriver()
  session = await driver.launch(launcher(work), env)
  await session.waitForScript(`return location.pathname === '/account/auth'`)
})

after(async () => {
  await session?.close()
  const pidFile = join(work, 'pid')
  if (existsSync(pidFile) && !existsSync(join(work, 'exit-code'))) {
    try { process.kill(Number(readFileSync(pidFile, 'utf8')), 'SIGKILL') } catch {}
  }
  driver?.stop()
  await fixture?.close()
  await release?.close()
  listener?.kill()
  bus?.kill()
  removeFolder(work)
})

test('signed in: the device is registered before the first session check, with the same id after a reload', async () => {
  await session.execute(`localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`,
    [fixture.state.tokens.regular])
  await session.navigate(`${ORIGIN}/user/dashboard`)
  await session.waitForScript(`return !!document.querySelector('[data-testid="dashboard"]')`)
  const order = fixture.state.requests.map(r => `${r.method} ${r.path}`)
  const register = order.indexOf('POST /api/notifications/devices/register/')
  assert.ok(register >= 0 && register < order.indexOf('GET /api/account/user/'), order.join('\n'))
  const [device] = fixture.state.notifications.devices
  assert.match(device.token, UUID_V4)
  assert.deepEqual({ ...device, token: 'id' }, { account: 'regular', provider: 'websocket', token: 'id', platform: 'linux-hub', device_label: 'Норвалис Десктоп' })
  assert.equal(requests('POST', '/api/notifications/devices/register/')[0].headers.origin, ORIGIN)

  await session.navigate(`${ORIGIN}/user/dashboard`)
  await waitFor(() => fixture.state.notifications.devices.length === 2, { what: 'the second registration' })
  assert.equal(fixture.state.notifications.devices[1].token, device.token)
  await waitFor(() => fixture.state.sockets.size === 1, { what: 'the socket' })
})

test('a live frame becomes a desktop toast titled "Норвалис" with an empty body, and the count is read again', async () => {
  const unreadReads = () => requests('GET', '/api/notifications/inbox/').filter(r => r.query.includes('unread=1')).length
  // The left bar reads the count once per page load on its own (two loads above).
  await waitFor(() => unreadReads() >= 2, { what: 'the left bar\'s own reads' })
  const before = unreadReads()
  for (const frame of [{ type: 'chat_message', title: 'НЕ ТОТ' }, [{ type: 'notification', title: 'НЕ ТОТ' }], 'не JSON']) {
    await fixture.control('push', frame)
  }
  await fixture.control('push', { type: 'notification' })
  const shown = await waitFor(() => toasts.find(t => t.summary === 'Норвалис'), { what: 'the toast on the session bus' })
  assert.equal(shown.body, '')
  await waitFor(() => unreadReads() === before + 1, { what: 'the unread count' })
  assert.equal(toasts.filter(t => t.summary === 'НЕ ТОТ').length, 0)
  assert.equal(fixture.state.sockets.size, 1)
})

// The client's first wait is 2 s; a busy machine only adds to it, so the
// figure is printed and only a wait shorter than that fails (the whole
// series of waits is the unit test's of the socket's policy).
test('after the fixture drops the socket the window reconnects about 2 s later', async (t) => {
  const attempts = wsLog().length
  const dropped = Date.now()
  await fixture.control('ws-drop')
  await waitFor(() => wsLog().length === attempts + 1 && fixture.state.sockets.size === 1, { what: 'the reconnect' })
  const wait = (wsLog().at(-1).at - dropped) / 1000
  t.diagnostic(`reconnected after ${wait} s`)
  assert.ok(wait >= 1.9, `reconnected after ${wait} s`)
})

// Every way out lets the page go first, as a closed tab goes: its pagehide
// handlers run once (the engine's own pagehide as the process ends reaches
// none of them), and a change the page had put off for its second reaches
// the backend before the program ends with 0. The page's timers are held
// from the change on, as in a page too busy for them.
// The processes whose environment holds the entry: a program and the web
// view's helpers it started, which outlive it for a while.
const runningWith = entry => readdirSync('/proc').filter((name) => {
  try {
    return /^\d+$/.test(name) && readFileSync(`/proc/${name}/environ`, 'latin1').split('\0').includes(entry)
  } catch {
    return false
  }
})

const waysOut = [
  ['SIGTERM, as a desktop session ends', pid => process.kill(pid, 'SIGTERM')],
  ['SIGHUP', pid => process.kill(pid, 'SIGHUP')],
  ['the exit command, as "quit" ends it', (_pid, page) => page.execute(`window.__NORVALIS_BRIDGE__.invoke('plugin:process|exit', { code: 0 }); return true`)],
]
for (const [way, leave] of waysOut) {
  test(`${way}: a change the page put off reaches the backend, its pagehide handlers run once, exit code 0`, async (t) => {
    const dir = mkdtempSync(join(work, 'way-out-'))
    const own = await startDriver()
    t.after(() => {
      if (existsSync(join(dir, 'pid')) && !existsSync(join(dir, 'exit-code'))) {
        try { process.kill(Number(readFileSync(join(dir, 'pid'), 'utf8')), 'SIGKILL') } catch {}
      }
      own.stop()
    })
    const marker = `NRV_WAY_OUT=${dir}`
    const env = { ...prepareHome(tempHome()).env, DBUS_SESSION_BUS_ADDRESS: busAddress, NO_AT_BRIDGE: '1', TMPDIR: work, NRV_WAY_OUT: dir }
    const page = await own.launch(launcher(dir), env)
    await page.waitForScript(`return location.pathname === '/account/auth'`)
    await page.execute(`localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`,
      [fixture.state.tokens.regular])
    await page.navigate(`${ORIGIN}/user/profile?tab=notifications`)
    const toggle = `document.querySelector('.notif-type[data-code="friend_request_new"] .notif-switch[data-channel="in_app"] input')`
    await page.waitForScript(`return !!${toggle}`)
    const stored = () => fixture.state.notifications.preferences.find(p => p.code === 'friend_request_new').in_app
    const before = stored()
    const saves = requests('PATCH', '/api/notifications/preferences/').length
    await page.execute(`window.setTimeout = () => 0
      addEventListener('pagehide', () => console.log('pagehide ran here'))
      ${toggle}.click()`)
    assert.equal(await page.execute(`return ${toggle}.checked`), !before)
    assert.equal(requests('PATCH', '/api/notifications/preferences/').length, saves, 'the change waits for its second')

    await leave(Number(readFileSync(join(dir, 'pid'), 'utf8')), page)
    const code = await waitFor(() => existsSync(join(dir, 'exit-code')) && readFileSync(join(dir, 'exit-code'), 'utf8'),
      { what: 'the end of the program' })
    assert.equal(code.trim(), '0')
    const sent = requests('PATCH', '/api/notifications/preferences/').slice(saves)
    assert.deepEqual(sent.map(r => r.body.find(item => item.code === 'friend_request_new').in_app), [!before])
    assert.equal(stored(), !before)
    // The lines the page wrote to its console, the last ones as the web view
    // ended after the program: once all of them are gone, read in one more turn.
    await waitFor(() => runningWith(marker).length === 0, { what: 'the web view\'s processes to end' })
    await new Promise(resolve => setImmediate(resolve))
    const runs = (own.output.stdout + own.output.stderr).split('\n').filter(line => line.includes('pagehide ran here'))
    assert.equal(runs.length, 1, runs.join('\n'))
  })
}

test('the banner offers the newer release; installing runs to the installer and exit code 0', async () => {
  const title = await session.waitForScript(`return document.querySelector('[data-testid="desktop-updater-title"]')?.innerText`)
  assert.equal(title, 'Доступно обновление до версии 1.0.0')
  assert.equal(await session.execute(`return document.querySelector('[data-testid="desktop-updater-notes"]').innerText`), 'Новая версия')
  await session.execute(`document.querySelector('[data-testid="desktop-updater-install"]').click()`)
  const code = await waitFor(() => existsSync(join(work, 'exit-code')) && readFileSync(join(work, 'exit-code'), 'utf8'),
    { what: 'the end of the program' })
  assert.equal(code.trim(), '0')
  const args = await waitFor(() => existsSync(installerRecord) && readFileSync(installerRecord, 'utf8'), { what: 'the installer' })
  assert.deepEqual(args.split('\n').filter(Boolean), ['/P', '/R', '/UPDATE', '/ARGS'])
  assert.deepEqual(release.requests.map(r => r.path).filter(p => p === '/package.zip'), ['/package.zip'])
})
