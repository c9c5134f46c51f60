// The bridge in the real window: the automation build under the display in
// DISPLAY, its own D-Bus session with a stand-in notification daemon, and a
// loopback http server for pages that are not the local origin.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { createServer } from 'node:http'
import { mkdtempSync, mkdirSync, existsSync, readdirSync, readFileSync, readlinkSync, writeFileSync, chmodSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve, dirname } from 'node:path'
import { fileURLToPath } from 'node:url'
import { createInterface } from 'node:readline'
import { hangLimit, openWindow, removeFolder } from './lib/desktop.mjs'

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..')
const binary = join(root, 'build/norvalis-hub-automation')
const listenerBinary = join(root, 'build/tests/nrv-notify-listener')
const BRIDGE = '__NORVALIS_BRIDGE__'
const CALL_EVENT = 'norvalis-bridge-call'
const wrongKeyLine = /wrong invoke key/
const droppedLine = /dropped a bridge call/
// Marks the processes of this run, so that a restarted shell can be found by its id.
const runMarker = `NRV_BRIDGE_TEST_RUN=${process.pid}-${Date.now()}`

let home, bus, listener, server, driver, serverPort, browserRecord
const notifications = []

function startBus(dir) {
  return new Promise((resolvePromise, reject) => {
    const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${join(dir, 'bus')}`],
      { stdio: ['ignore', 'pipe', 'ignore'] })
    daemon.once('error', reject)
    createInterface({ input: daemon.stdout }).once('line', address => resolvePromise({ daemon, address: address.trim() }))
  })
}

function startListener(env) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(listenerBinary, [], { env, stdio: ['ignore', 'pipe', 'inherit'] })
    child.once('error', reject)
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (line === 'ready') resolvePromise(child)
      else notifications.push(JSON.parse(line))
    })
  })
}

async function waitFor(predicate, timeout = hangLimit) {
  const end = Date.now() + timeout
  while (Date.now() < end) {
    const found = await predicate()
    if (found) return found
    await new Promise(r => setTimeout(r, 50))
  }
  return undefined
}

const framePage = `<!doctype html><script>
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.norvalisBridge;
  var report = { bridge: typeof window.${BRIDGE}, handler: !!handler };
  var call = JSON.stringify({ cmd: 'plugin:process|exit', callback: 1, error: 2,
    invokeKey: new URLSearchParams(location.search).get('key') || 'guessed-key-000000000', payload: { code: 3 } });
  if (handler) handler.postMessage(call);
  // The top page's document is another origin's: no way to its bridge.
  try { parent.document.dispatchEvent(new CustomEvent('${CALL_EVENT}', { detail: '2:' + call })); report.top = 'reached'; }
  catch (e) { report.top = 'refused'; }
  // Messages the shell must survive unread.
  if (handler) {
    handler.postMessage('['.repeat(200000) + ']'.repeat(200000));
    handler.postMessage('{"cmd":"' + 'x'.repeat(50 * 1024 * 1024) + '"}');
  }
  parent.postMessage(report, '*');
</script>`

// A loopback page that tries the bridge, then moves to the web domain while
// it keeps trying.
function loopbackPage() {
  return `<!doctype html><title>loopback</title>
  <script>
    var handlers = window.webkit && window.webkit.messageHandlers;
    window.report = { bridge: typeof window.${BRIDGE}, handler: !!(handlers && handlers.norvalisBridge) };
    function attempt() {
      if (window.${BRIDGE}) window.${BRIDGE}.invoke('plugin:process|exit', { code: 3 });
      document.dispatchEvent(new CustomEvent('${CALL_EVENT}', { detail: '2:{"cmd":"plugin:process|exit","callback":1,"error":2,"payload":{"code":3}}' }));
    }
    window.moveAway = function () {
      setInterval(attempt, 1);
      location.href = 'https://norvalis.ru/games';
    };
  </script>`
}

// Runs invoke in the page and reports how the promise settled.
const invokeScript = `
  const [cmd, payload, done] = arguments;
  window.${BRIDGE}.invoke(cmd, payload).then(
    (value) => done({ settled: 'resolved', value }),
    (error) => done({ settled: 'rejected', type: typeof error, value: typeof error === 'string' ? error : String(error) }));`

function invoke(cmd, payload = {}) {
  return driver.executeAsync(invokeScript, [cmd, payload])
}

// Shell processes of this run (not the web processes, which share the marker).
function shellProcesses() {
  const found = []
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue
    try {
      if (readlinkSync(`/proc/${name}/exe`) !== binary) continue
      if (!readFileSync(`/proc/${name}/environ`, 'latin1').split('\0').includes(runMarker)) continue
      found.push({ pid: Number(name), cmdline: readFileSync(`/proc/${name}/cmdline`, 'latin1') })
    } catch { /* gone meanwhile, or not ours */ }
  }
  return found
}

function wrongKeyLines() {
  return driver.output.stderr.split('\n').filter(line => wrongKeyLine.test(line))
}

before(async () => {
  assert.ok(existsSync(binary), `${binary} is missing: build with -DNORVALIS_TEST_BUILDS=ON`)
  assert.ok(process.env.DISPLAY, 'DISPLAY is not set (scripts/test.sh starts Xvfb)')
  home = mkdtempSync(join(tmpdir(), 'nrv-bridge-'))
  const started = await startBus(home)
  bus = started.daemon
  const env = {
    ...process.env,
    DBUS_SESSION_BUS_ADDRESS: started.address,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
    NO_AT_BRIDGE: '1',
    [runMarker.split('=')[0]]: runMarker.split('=')[1],
  }
  // The default browser of this test's desktop: records what it is given.
  browserRecord = join(home, 'browser.txt')
  const recorder = join(home, 'browser.sh')
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$@" >> '${browserRecord}'\n`)
  chmodSync(recorder, 0o755)
  mkdirSync(join(home, 'data', 'applications'), { recursive: true })
  writeFileSync(join(home, 'data', 'applications', 'nrv-test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${recorder} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`)
  mkdirSync(join(home, 'config'), { recursive: true })
  writeFileSync(join(home, 'config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=nrv-test-browser.desktop\nx-scheme-handler/https=nrv-test-browser.desktop\n')
  listener = await startListener(env)
  server = createServer((request, response) => {
    response.setHeader('Content-Type', 'text/html')
    if (request.url.startsWith('/frame.html')) response.end(framePage)
    else response.end(loopbackPage())
  })
  await new Promise(r => server.listen(0, '127.0.0.1', r))
  serverPort = server.address().port
  driver = await openWindow(binary, { env })
  await driver.setTimeouts({ script: hangLimit })
  const href = await driver.execute('return location.href')
  assert.match(href, /^norvalis:\/\/hub\.localhost\//)
})

after(async () => {
  await driver?.close()
  for (const { pid } of shellProcesses()) process.kill(pid, 'SIGTERM')
  server?.close()
  listener?.kill()
  bus?.kill()
  if (home) removeFolder(home)
})

test('the local page gets the bridge object and the read-only shell flag', async () => {
  const shape = await driver.execute(`
    const b = window.${BRIDGE};
    window.__NORVALIS_SHELL__ = false;
    return { members: ['invoke', 'transformCallback', 'unregisterCallback', 'runCallback', 'Channel']
               .map((m) => typeof b[m]), metadata: b.metadata, flag: window.__NORVALIS_SHELL__, frozen: Object.isFrozen(b) };`)
  assert.deepEqual(shape.members, ['function', 'function', 'function', 'function', 'function'])
  assert.deepEqual(shape.metadata, { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } })
  assert.equal(shape.flag, true)
  assert.equal(shape.frozen, true)
})

test('notify from the local page shows a desktop notification', async () => {
  const result = await invoke('plugin:notification|notify', { options: { title: 'Заголовок', body: 'Текст уведомления' } })
  assert.deepEqual(result, { settled: 'resolved', value: null })
  const shown = await waitFor(() => notifications.find(n => n.summary === 'Заголовок'))
  assert.ok(shown, `no notification seen: ${JSON.stringify(notifications)}`)
  assert.equal(shown.body, 'Текст уведомления')
})

test('window commands are refused by the access list', async () => {
  const result = await invoke('plugin:window|show')
  assert.deepEqual(result, { settled: 'rejected', type: 'string', value: 'Command plugin:window|show not allowed by ACL' })
  assert.deepEqual(await invoke('status'), { settled: 'rejected', type: 'string', value: 'Command status not found' })
})

// What a page can put on the bridge's own channel: text, which the bridge's
// world sends on with the load's key in front.
function dispatchCall(text) {
  return `document.dispatchEvent(new CustomEvent('${CALL_EVENT}', { detail: error + ':' + ${text} }));`
}

test('an unreadable message is answered at once with its defect', async () => {
  const result = await driver.executeAsync(`
    const done = arguments[0];
    const error = window.${BRIDGE}.transformCallback(done, true);
    ${dispatchCall('\'{"cmd": 1}\'')}`)
  assert.match(result, /bridge message: "cmd" must be a text/)
})

test('the page Notification constructor sends notify', async () => {
  const permission = await driver.execute(`new Notification('T', { body: 'B' }); return Notification.permission;`)
  assert.equal(permission, 'granted')
  const shown = await waitFor(() => notifications.find(n => n.summary === 'T'))
  assert.ok(shown, `no notification seen: ${JSON.stringify(notifications)}`)
  assert.equal(shown.body, 'B')
})

test('a call with a wrong invoke key never settles and leaves one line on standard error', async () => {
  const before = wrongKeyLines().length
  await driver.execute(`
    window.__wrongKeySettled = false;
    const callback = window.${BRIDGE}.transformCallback(() => { window.__wrongKeySettled = true; }, true);
    const error = window.${BRIDGE}.transformCallback(() => { window.__wrongKeySettled = true; }, true);
    ${dispatchCall(`JSON.stringify({ cmd: 'plugin:notification|notify', callback, error, invokeKey: 'not-the-key',
      payload: { options: { title: 'WRONG KEY', body: '' } } })`)}`)
  // The line is written where the shell refuses the call.
  const lines = await waitFor(() => (wrongKeyLines().length > before ? wrongKeyLines() : undefined))
  assert.ok(lines, `no line on standard error: ${driver.output.stderr}`)
  assert.equal(lines.length - before, 1)
  assert.match(lines.at(-1), /"not-the-key"/)
  // A call made after it is answered: had the refused one been answered, its
  // answer would have come first.
  assert.deepEqual(await invoke('plugin:notification|is_permission_granted'), { settled: 'resolved', value: true })
  assert.equal(await driver.execute('return window.__wrongKeySettled'), false)
  assert.equal(notifications.find(n => n.summary === 'WRONG KEY'), undefined)
})

test('page script cannot read the key while a call is built or sent', async () => {
  const seen = await driver.executeAsync(`
    const done = arguments[0];
    const seen = [];
    const names = ['payload', 'bytes', 'cmd', 'callback', 'error', 'headers', 'invokeKey'];
    const keep = (where, value) => { try { seen.push(where + ':' + JSON.stringify(value)); } catch (e) { seen.push(where); } };
    for (const name of names) {
      Object.defineProperty(Object.prototype, name, { configurable: true,
        set(value) { keep('set ' + name, this); Object.defineProperty(this, name, { value, writable: true, enumerable: true, configurable: true }); },
        get() { keep('get ' + name, this); return undefined; } });
    }
    document.addEventListener('${CALL_EVENT}', (event) => keep('event', event.detail), true);
    window.${BRIDGE}.invoke('plugin:notification|is_permission_granted', { a: 1 }).then((value) => {
      for (const name of names) delete Object.prototype[name];
      done({ value, seen });
    });`)
  assert.equal(seen.value, true)
  // The call went out, and nothing the page saw holds a key.
  assert.ok(seen.seen.some(entry => entry.startsWith('event:')), JSON.stringify(seen.seen))
  for (const entry of seen.seen) assert.doesNotMatch(entry, /invokeKey/, entry)
})

test('frames have no way to the bridge: no channel, no key, no crash', async () => {
  const before = driver.output.stderr.length
  const reports = []
  for (const frame of [
    // A sandboxed frame of the page itself, with a guessed key and messages too large or too deep.
    `frame.sandbox = 'allow-scripts'; frame.srcdoc = ${JSON.stringify(framePage)};`,
    // A frame of another origin, replaying a key it was handed.
    `frame.src = 'http://localhost:${serverPort}/frame.html?key=' + encodeURIComponent('0123456789abcdefghij');`,
  ]) {
    reports.push(await driver.executeAsync(`
      const done = arguments[0];
      addEventListener('message', (event) => done(event.data), { once: true });
      const frame = document.createElement('iframe');
      ${frame}
      document.body.appendChild(frame);`))
  }
  assert.deepEqual(reports, [
    { bridge: 'undefined', handler: false, top: 'refused' },
    { bridge: 'undefined', handler: false, top: 'refused' },
  ])
  // The shell still answers the page, and had a frame's message reached it,
  // it would have read it before this call.
  assert.deepEqual(await invoke('plugin:notification|is_permission_granted'), { settled: 'resolved', value: true })
  assert.equal(driver.output.stderr.slice(before).match(droppedLine), null)
  assert.equal(shellProcesses().length, 1)
})

test('a message too large or too deep is refused in the shell\'s words, counted as the shell counts; the shell answers on', async () => {
  const tooLarge = /^bridge message: a message of (\d+) bytes \(at most 1048576\)$/
  const before = driver.output.stderr.length
  // Put straight on the world's channel: the shell refuses the deep one
  // unread, the world the large one before it posts.
  const answered = await driver.executeAsync(`
    const done = arguments[0];
    const got = {};
    const waitFor = (name) => window.${BRIDGE}.transformCallback((value) => {
      got[name] = value;
      if (Object.keys(got).length === 2) done(got);
    }, true);
    let error = waitFor('deep');
    ${dispatchCall(`'{"cmd":"plugin:process|exit","callback":1,"error":2,"payload":' + '['.repeat(200000) + ']'.repeat(200000) + '}'`)}
    error = waitFor('large');
    ${dispatchCall(`'{"cmd":"plugin:process|exit","callback":1,"error":2,"payload":"' + 'x'.repeat(50 * 1024 * 1024) + '"}'`)}`)
  assert.equal(answered.deep, 'bridge message: a message nested deeper than 64 levels')
  assert.ok(Number(answered.large.match(tooLarge)?.[1]) > 50 * 1024 * 1024, answered.large)
  assert.equal(shellProcesses().length, 1)
  assert.deepEqual(await invoke('plugin:notification|is_permission_granted'), { settled: 'resolved', value: true })

  // Two bytes a character in UTF-8: 0.6 M of them are over the bound the
  // shell counts in bytes, 0.5 M are not and reach it.
  const over = await invoke('plugin:process|nonexistent', { text: 'я'.repeat(600000) })
  assert.equal(over.settled, 'rejected')
  assert.equal(over.type, 'string')
  assert.ok(Number(over.value.match(tooLarge)?.[1]) > 1200000, over.value)
  const under = await invoke('plugin:process|nonexistent', { text: 'я'.repeat(500000) })
  assert.deepEqual(under, { settled: 'rejected', type: 'string', value: 'Command plugin:process|nonexistent not allowed by ACL' })
  assert.equal(driver.output.stderr.slice(before).match(droppedLine), null, 'a refused message was dropped instead')
})

test('a channel hands its messages to its listener in index order until it ends', async () => {
  const result = await driver.executeAsync(`
    const done = arguments[0];
    const b = window.${BRIDGE};
    const got = [];
    // The last message comes after the fetch of the parked one has failed.
    const channel = new b.Channel((message) => {
      got.push(message);
      if (message === 'fourth') setTimeout(() => {
        b.runCallback(channel.id, { message: 'after the end', index: 4 });
        done({ text, id: channel.id, got });
      });
    });
    const text = JSON.parse(JSON.stringify({ onEvent: channel })).onEvent;
    b.runCallback(channel.id, { message: 'second', index: 1 });
    // A parked message that cannot be fetched is skipped, not waited for.
    b.runCallback(channel.id, { index: 2, fetch: 'missing' });
    b.runCallback(channel.id, { message: 'first', index: 0 });
    b.runCallback(channel.id, { message: 'fourth', index: 3 });
    b.runCallback(channel.id, { end: true, index: 4 });`)
  assert.equal(result.text, `__CHANNEL__:${result.id}`)
  assert.deepEqual(result.got, ['first', 'second', 'fourth'])
})

test('a loopback page gets no bridge, and moving to the web domain while it posts admits nothing', async () => {
  const [original] = shellProcesses()
  await driver.navigate(`http://127.0.0.1:${serverPort}/page.html`)
  assert.equal(await driver.execute('return location.href'), `http://127.0.0.1:${serverPort}/page.html`)
  assert.deepEqual(await driver.execute('return window.report'), { bridge: 'undefined', handler: false })
  await driver.execute('window.moveAway(); return true;')
  await new Promise(r => setTimeout(r, 2000))
  assert.deepEqual(shellProcesses().map(p => p.pid), [original.pid])
  await driver.navigate('norvalis://hub.localhost/')
  assert.deepEqual(await invoke('plugin:notification|is_permission_granted'), { settled: 'resolved', value: true })
})

// A click that the page did not script: WebDriver's element click.
async function click(selector) {
  const element = await driver.call('POST', '/element', { using: 'css selector', value: selector })
  await driver.call('POST', `/element/${Object.values(element)[0]}/click`, {})
}

test('new windows and outside links open in the default browser, web addresses only', async () => {
  // The web client's own redirect (to its sign-in page) comes first.
  await driver.waitForScript('return location.pathname === \'/account/auth\' && document.readyState === \'complete\'')
  await new Promise(r => setTimeout(r, 500))
  const start = await driver.execute('return location.href')
  const recorded = () => (existsSync(browserRecord) ? readFileSync(browserRecord, 'utf8').trim().split('\n') : [])
  const before = recorded().length
  await driver.execute(`
    document.documentElement.insertAdjacentHTML('beforeend', \`
      <a id="blank" target="_blank" rel="noopener noreferrer" href="https://pay.example/checkout?order=1">pay</a>
      <a id="script" target="_blank" href="javascript:alert(1)">script</a>
      <a id="file" target="_blank" href="file:///etc/passwd">file</a>
      <button id="open" onclick="window.open('https://pay.example/opened')">open</button>
      <button id="open-file" onclick="window.open('file:///etc/passwd')">open file</button>
      <a id="plain" href="https://outside.example/plain">plain</a>\`);
    return true;`)
  // One at a time: each web address reaches the browser before the next click.
  for (const [id, opens] of [['blank', true], ['script', false], ['file', false], ['open', true], ['open-file', false],
    ['plain', true]]) {
    const count = recorded().length
    await click(`#${id}`)
    if (opens) assert.ok(await waitFor(() => recorded().length > count), `#${id} reached no browser`)
  }
  await new Promise(r => setTimeout(r, 1000))
  const opened = recorded().slice(before).sort()
  assert.deepEqual(opened, ['https://outside.example/plain', 'https://pay.example/checkout?order=1', 'https://pay.example/opened'])
  assert.equal(await driver.execute('return location.href'), start)
})

test('restart ends the shell and starts its own executable again with its arguments', async () => {
  const [original] = shellProcesses()
  assert.ok(original, 'the shell process of this run is not found')
  await driver.execute(`window.${BRIDGE}.invoke('plugin:process|restart'); return true;`).catch(() => {})
  const restarted = await waitFor(() => {
    const now = shellProcesses()
    return now.length === 1 && now[0].pid !== original.pid ? now[0] : undefined
  })
  assert.ok(restarted, `no new shell process: ${JSON.stringify(shellProcesses())}`)
  assert.equal(restarted.cmdline, original.cmdline)
  process.kill(restarted.pid, 'SIGTERM')
})
