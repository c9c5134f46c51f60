// The bridge in the real window: the automation build under the display in
// DISPLAY, its own D-Bus session with a stand-in notification daemon, and a
// loopback http server for pages that are not the local origin.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, rmSync, existsSync, readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { openWindow } from './lib/desktop.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const binary = join(root, 'build/norvalis-hub-automation');
const listenerBinary = join(root, 'build/tests/nrv-notify-listener');
const BRIDGE = '__NORVALIS_BRIDGE__';
const wrongKeyLine = /wrong invoke key/;
// Marks the processes of this run, so that a restarted shell can be found by its id.
const runMarker = `NRV_BRIDGE_TEST_RUN=${process.pid}-${Date.now()}`;

let home, bus, listener, server, driver, serverPort;
const notifications = [];

function startBus(dir) {
  return new Promise((resolvePromise, reject) => {
    const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${join(dir, 'bus')}`],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    daemon.once('error', reject);
    createInterface({ input: daemon.stdout }).once('line', (address) => resolvePromise({ daemon, address: address.trim() }));
  });
}

function startListener(env) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(listenerBinary, [], { env, stdio: ['ignore', 'pipe', 'inherit'] });
    child.once('error', reject);
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (line === 'ready') resolvePromise(child);
      else notifications.push(JSON.parse(line));
    });
  });
}

async function waitFor(predicate, timeout = 5000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const found = await predicate();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 50));
  }
  return undefined;
}

const framePage = `<!doctype html><script>
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.norvalisBridge;
  var report = { bridge: typeof window.${BRIDGE}, handler: !!handler };
  if (handler) handler.postMessage(JSON.stringify({ cmd: 'plugin:notification|notify', callback: 1, error: 2,
    invokeKey: 'guessed-key-000000000', payload: { options: { title: 'FRAME', body: 'from a frame' } } }));
  parent.postMessage(report, '*');
</script>`;

function loopbackPage(framePort) {
  return `<!doctype html><title>loopback</title>
  <script>window.frameReports = []; addEventListener('message', (event) => frameReports.push(event.data));</script>
  <body><iframe id="frame" src="http://localhost:${framePort}/frame.html"></iframe></body>`;
}

// Runs invoke in the page and reports how the promise settled.
const invokeScript = `
  const [cmd, payload, done] = arguments;
  window.${BRIDGE}.invoke(cmd, payload).then(
    (value) => done({ settled: 'resolved', value }),
    (error) => done({ settled: 'rejected', type: typeof error, value: typeof error === 'string' ? error : String(error) }));`;

function invoke(cmd, payload = {}) {
  return driver.executeAsync(invokeScript, [cmd, payload]);
}

// Shell processes of this run (not the web processes, which share the marker).
function shellProcesses() {
  const found = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readlinkSync(`/proc/${name}/exe`) !== binary) continue;
      if (!readFileSync(`/proc/${name}/environ`, 'latin1').split('\0').includes(runMarker)) continue;
      found.push({ pid: Number(name), cmdline: readFileSync(`/proc/${name}/cmdline`, 'latin1') });
    } catch { /* gone meanwhile, or not ours */ }
  }
  return found;
}

function wrongKeyLines() {
  return driver.output.stderr.split('\n').filter((line) => wrongKeyLine.test(line));
}

before(async () => {
  assert.ok(existsSync(binary), `${binary} is missing: build with -DNORVALIS_TEST_BUILDS=ON`);
  assert.ok(process.env.DISPLAY, 'DISPLAY is not set (scripts/test.sh starts Xvfb)');
  home = mkdtempSync(join(tmpdir(), 'nrv-bridge-'));
  const started = await startBus(home);
  bus = started.daemon;
  const env = {
    ...process.env,
    DBUS_SESSION_BUS_ADDRESS: started.address,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
    NO_AT_BRIDGE: '1',
    [runMarker.split('=')[0]]: runMarker.split('=')[1],
  };
  listener = await startListener(env);
  server = createServer((request, response) => {
    response.setHeader('Content-Type', 'text/html');
    if (request.url.startsWith('/frame.html')) response.end(framePage);
    else response.end(loopbackPage(serverPort));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  serverPort = server.address().port;
  driver = await openWindow(binary, { env });
  await driver.setTimeouts({ script: 10000 });
  const href = await driver.execute('return location.href');
  assert.match(href, /^norvalis:\/\/hub\.localhost\//);
});

after(async () => {
  await driver?.close();
  for (const { pid } of shellProcesses()) process.kill(pid, 'SIGTERM');
  server?.close();
  listener?.kill();
  bus?.kill();
  if (home) rmSync(home, { recursive: true, force: true });
});

test('the local page gets the bridge object and the read-only shell flag', async () => {
  const shape = await driver.execute(`
    const b = window.${BRIDGE};
    window.__NORVALIS_SHELL__ = false;
    return { members: ['invoke', 'transformCallback', 'unregisterCallback', 'runCallback', 'Channel']
               .map((m) => typeof b[m]), metadata: b.metadata, flag: window.__NORVALIS_SHELL__, frozen: Object.isFrozen(b) };`);
  assert.deepEqual(shape.members, ['function', 'function', 'function', 'function', 'function']);
  assert.deepEqual(shape.metadata, { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } });
  assert.equal(shape.flag, true);
  assert.equal(shape.frozen, true);
});

test('notify from the local page shows a desktop notification', async () => {
  const result = await invoke('plugin:notification|notify', { options: { title: 'Заголовок', body: 'Текст уведомления' } });
  assert.deepEqual(result, { settled: 'resolved', value: null });
  const shown = await waitFor(() => notifications.find((n) => n.summary === 'Заголовок'));
  assert.ok(shown, `no notification seen: ${JSON.stringify(notifications)}`);
  assert.equal(shown.body, 'Текст уведомления');
});

test('window commands are refused by the access list', async () => {
  const result = await invoke('plugin:window|show');
  assert.deepEqual(result, { settled: 'rejected', type: 'string', value: 'Command plugin:window|show not allowed by ACL' });
  assert.deepEqual(await invoke('status'), { settled: 'rejected', type: 'string', value: 'Command status not found' });
});

test('an unreadable message is answered at once with its defect', async () => {
  const result = await driver.executeAsync(`
    const done = arguments[0];
    window.webkit.messageHandlers.norvalisBridge.postMessage('{"cmd": 1}').then(
      () => done('answered as if readable'), (error) => done(String(error && error.message || error)));`);
  assert.match(result, /bridge message: "cmd" must be a text/);
});

test('the page Notification constructor sends notify', async () => {
  const permission = await driver.execute(`new Notification('T', { body: 'B' }); return Notification.permission;`);
  assert.equal(permission, 'granted');
  const shown = await waitFor(() => notifications.find((n) => n.summary === 'T'));
  assert.ok(shown, `no notification seen: ${JSON.stringify(notifications)}`);
  assert.equal(shown.body, 'B');
});

test('a call with a wrong invoke key never settles and leaves one line on standard error', async () => {
  const before = wrongKeyLines().length;
  const result = await driver.executeAsync(`
    const done = arguments[0];
    const b = window.${BRIDGE};
    let settled = false;
    const callback = b.transformCallback(() => { settled = true; }, true);
    const error = b.transformCallback(() => { settled = true; }, true);
    window.webkit.messageHandlers.norvalisBridge.postMessage(JSON.stringify({
      cmd: 'plugin:notification|notify', callback, error, invokeKey: 'not-the-key',
      payload: { options: { title: 'WRONG KEY', body: '' } } }));
    setTimeout(() => done({ settled }), 1500);`);
  assert.deepEqual(result, { settled: false });
  const lines = await waitFor(() => (wrongKeyLines().length > before ? wrongKeyLines() : undefined));
  assert.ok(lines, `no line on standard error: ${driver.output.stderr}`);
  assert.equal(lines.length - before, 1);
  assert.match(lines.at(-1), /"not-the-key"/);
  assert.equal(notifications.find((n) => n.summary === 'WRONG KEY'), undefined);
});

test('a foreign frame inside the local page has no bridge and its calls are dropped', async () => {
  const before = wrongKeyLines().length;
  const report = await driver.executeAsync(`
    const done = arguments[0];
    addEventListener('message', (event) => done(event.data), { once: true });
    const frame = document.createElement('iframe');
    frame.sandbox = 'allow-scripts';
    frame.srcdoc = ${JSON.stringify(framePage)};
    document.body.appendChild(frame);`);
  // The message channel is visible in every frame, the bridge object only in the top one.
  assert.deepEqual(report, { bridge: 'undefined', handler: true });
  await waitFor(() => wrongKeyLines().length > before);
  assert.equal(wrongKeyLines().length - before, 1);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(notifications.find((n) => n.summary === 'FRAME'), undefined);
});

test('a channel hands its messages to its listener in index order until it ends', async () => {
  const result = await driver.executeAsync(`
    const done = arguments[0];
    const b = window.${BRIDGE};
    const got = [];
    const channel = new b.Channel((message) => got.push(message));
    const text = JSON.parse(JSON.stringify({ onEvent: channel })).onEvent;
    b.runCallback(channel.id, { message: 'second', index: 1 });
    // A parked message that cannot be fetched is skipped, not waited for.
    b.runCallback(channel.id, { index: 2, fetch: 'missing' });
    b.runCallback(channel.id, { message: 'first', index: 0 });
    b.runCallback(channel.id, { message: 'fourth', index: 3 });
    b.runCallback(channel.id, { end: true, index: 4 });
    setTimeout(() => {
      b.runCallback(channel.id, { message: 'after the end', index: 4 });
      done({ text, id: channel.id, got });
    }, 1000);`);
  assert.equal(result.text, `__CHANNEL__:${result.id}`);
  assert.deepEqual(result.got, ['first', 'second', 'fourth']);
});

test('a loopback http page reaches no service command; the channel fetch still passes', async () => {
  const seen = notifications.length;
  const linesBefore = wrongKeyLines().length;
  await driver.navigate(`http://127.0.0.1:${serverPort}/page.html`);
  assert.equal(await driver.execute('return location.href'), `http://127.0.0.1:${serverPort}/page.html`);
  assert.equal(await driver.execute(`return typeof window.${BRIDGE}.invoke`), 'function');
  // Its frame from another origin (localhost) has no bridge; its guessed key is dropped.
  const reports = await waitFor(async () => {
    const got = await driver.execute('return window.frameReports');
    return got.length ? got : undefined;
  });
  assert.deepEqual(reports, [{ bridge: 'undefined', handler: true }]);
  assert.ok(await waitFor(() => wrongKeyLines().length > linesBefore));
  for (const cmd of ['plugin:notification|notify', 'plugin:updater|check', 'plugin:process|exit']) {
    const result = await invoke(cmd, { options: { title: 'HTTP PAGE', body: '' }, code: 3 });
    assert.deepEqual(result, { settled: 'rejected', type: 'string', value: `Command ${cmd} not allowed by ACL` });
  }
  const fetch = await invoke('plugin:__channel|fetch', { id: 'none' });
  assert.deepEqual(fetch, { settled: 'rejected', type: 'string', value: 'no parked channel message none' });
  await driver.execute(`new Notification('HTTP PAGE', { body: 'x' });`);
  await new Promise((r) => setTimeout(r, 700));
  assert.deepEqual(notifications.slice(seen), []);
  await driver.navigate('norvalis://hub.localhost/');
});

test('restart ends the shell and starts its own executable again with its arguments', async () => {
  const [original] = shellProcesses();
  assert.ok(original, 'the shell process of this run is not found');
  await driver.execute(`window.${BRIDGE}.invoke('plugin:process|restart'); return true;`).catch(() => {});
  const restarted = await waitFor(() => {
    const now = shellProcesses();
    return now.length === 1 && now[0].pid !== original.pid ? now[0] : undefined;
  }, 10000);
  assert.ok(restarted, `no new shell process: ${JSON.stringify(shellProcesses())}`);
  assert.equal(restarted.cmdline, original.cmdline);
  process.kill(restarted.pid, 'SIGTERM');
});
