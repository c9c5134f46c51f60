// Where the real window sends what a page asks for: its own pages asked for
// in a new window load in the main window, outside addresses go to the
// default browser once and leave the window where it is, and a script that
// loops over outside addresses gets the browser only a few times a second,
// and only a few times in all without a click. The window's history keys
// and buttons lead back from every page.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { createServer } from 'node:http'
import { binary, openWindow, prepareHome, recordingBrowser, removeFolder, tempHome, visibleWindows, waitFor, sleep } from './lib/desktop.mjs'

let home, browser, driver, server, port, windowId
// The paths the outside server was asked for, in order.
const served = []

before(async () => {
  assert.ok(process.env.DISPLAY, 'DISPLAY is not set (scripts/test.sh starts Xvfb)')
  home = prepareHome(tempHome())
  browser = recordingBrowser(home.env)
  // On 127.0.0.1 a window page of the automation build; as "localhost" an
  // outside one.
  server = createServer((request, response) => {
    served.push(request.url)
    if (request.url === '/redirect') {
      response.writeHead(302, { Location: `http://localhost:${port}/landed` })
      response.end()
      return
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' })
    response.end('<!doctype html><title>outside</title><p>outside</p>')
  })
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve))
  port = server.address().port
  driver = await openWindow(binary('norvalis-hub-automation'), { env: { ...process.env, ...home.env, NO_AT_BRIDGE: '1' } })
  await driver.setTimeouts({ script: 30000 })
  // The web client's own redirect (to its sign-in page) comes first.
  await driver.waitForScript('return location.pathname === \'/account/auth\' && document.readyState === \'complete\'')
  windowId = (await waitFor(() => visibleWindows('norvalis-hub-automation')[0], { what: 'the window on the display' })).id
})

after(async () => {
  await driver?.close()
  server?.close()
  if (home) removeFolder(home.root)
})

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' })

// A click that the page did not script: WebDriver's element click.
async function click(selector) {
  const element = await driver.call('POST', '/element', { using: 'css selector', value: selector })
  await driver.call('POST', `/element/${Object.values(element)[0]}/click`, {})
}

// Above whatever the page draws: a layout that renders late (the left bar)
// would otherwise cover them.
async function addLinks(html) {
  await driver.waitForScript('return document.readyState === \'complete\' && !!document.body')
  await driver.execute(`document.body.insertAdjacentHTML('beforeend',
    '<div style="position: fixed; right: 0; top: 120px; z-index: 2147483647; background: white">' + arguments[0] + '</div>');
    window.__before = true; return true;`, [html])
}

// The address the current document was loaded from (the web client may move
// on inside it with the history API afterwards).
const loadedFrom = () => driver.execute('return window.__before ? null : performance.getEntriesByType(\'navigation\')[0].name')

// First, on the page the window opened itself. Each address replaces the
// one before while the name is still being looked up; whatever gets through,
// the browser gets three a second at most, and no more than three in all
// while no one clicks (one of them the first address below).
test('a script looping over 100 outside addresses reaches the browser a few times a second at most', async () => {
  // The engine keeps every navigation in the page's own web process (the
  // window does not ask it to swap processes, and under automation it never
  // would), which may load a site only once the network process has heard
  // from the engine that it may. A navigation that replaces one still being
  // decided can get there first (the likelier the busier the machine), and
  // the network process then has the page's web process ended: the page
  // reloads and the driver deletes its session. One navigation to the site
  // from the page at rest first, so the loop is the shell's alone to judge.
  const first = browser.recorded().length
  await driver.execute('location.href = \'https://loop.example/first\'')
  await waitFor(() => browser.recorded().length > first, { what: 'the first address in the browser' })
  const count = browser.recorded().length
  const started = Date.now()
  await driver.execute(`
    window.__loopDone = false;
    (async () => {
      for (let n = 0; n < 100; n++) {
        location.href = 'https://loop.example/' + n;
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      window.__loopDone = true;
    })();
    return true;`)
  await driver.waitForScript('return window.__loopDone').catch((error) => {
    // A session lost here says nothing of why: what the program wrote last is the lead.
    throw new Error(`${error.message}\nthe program's last lines:\n${driver.output.stderr.split('\n').slice(-40).join('\n')}`)
  })
  await waitFor(() => browser.recorded().length > count, { what: 'the first launch of the loop' })
  // A launch decided late in the loop reaches the record a moment later.
  await sleep(1000)
  const watched = Date.now() - started
  const launched = browser.recorded().slice(count)
  assert.ok(launched.every(address => address.startsWith('https://loop.example/')), JSON.stringify(launched))
  const most = 3 * (Math.ceil(watched / 1000) + 1)
  assert.ok(launched.length >= 1 && launched.length <= most, `${launched.length} launches (at most ${most})`)
  assert.ok(launched.length <= 3, `${launched.length} launches without a click (at most 3)`)
  console.log(`100 script navigations: ${launched.length} launches`)
})

test('own pages asked for in a new window load in the main window', async () => {
  const cases = [
    ['a link with target "_blank"', '<a id="own" target="_blank" href="/gamers/some-nick">card</a>', '#own',
      'norvalis://hub.localhost/gamers/some-nick'],
    ['one with rel="noopener noreferrer"', '<a id="own-noopener" target="_blank" rel="noopener noreferrer" href="/subscription">plans</a>',
      '#own-noopener', 'norvalis://hub.localhost/subscription'],
    ['window.open from a click', `<button id="own-open" onclick="window.open('/subscription/support-us', '_blank', 'noopener')">support</button>`,
      '#own-open', 'norvalis://hub.localhost/subscription/support-us'],
  ]
  await driver.navigate('norvalis://hub.localhost/account/auth')
  const launchesBefore = browser.recorded().length
  for (const [name, html, selector, address] of cases) {
    await addLinks(html)
    await click(selector)
    const loaded = await waitFor(async () => (await loadedFrom()) === address && driver.execute('return document.readyState === \'complete\''),
      { what: `${name} loading ${address}` })
    assert.ok(loaded, name)
    const handles = await driver.call('GET', '/window/handles')
    assert.equal(handles.length, 1, `${name} opened a second web view`)
  }
  await sleep(500)
  assert.deepEqual(browser.recorded().slice(launchesBefore), [], 'an own page reached the default browser')
})

// A button in the page's top left corner, pressed with the display's own
// pointer: a user's click, as the window sees it.
async function userClick(onclick) {
  await addLinks(`<button id="user-click" onclick="${onclick}"
    style="position: fixed; left: 0; top: 0; width: 200px; height: 80px; z-index: 2147483647">go</button>`)
  xdotool('mousemove', '--window', windowId, '60', '40')
  xdotool('click', '1')
}

const bridgeAnswers = () => driver.executeAsync(`
  const done = arguments[arguments.length - 1];
  window.__NORVALIS_BRIDGE__.invoke('status').then(() => done('resolved'), (error) => done(String(error)));`)

test('a script or a redirect sending the window outside: the browser gets the address once, the window keeps its page and bridge', async () => {
  const cases = [
    ['a name that does not resolve', 'location.href = \'https://outside.example/x\'', 'https://outside.example/x'],
    ['a reachable address that is not one of the window\'s pages', `location.assign('http://localhost:${port}/page')`,
      `http://localhost:${port}/page`],
    ['a window page that redirects outside', `location.href = 'http://127.0.0.1:${port}/redirect'`,
      `http://localhost:${port}/landed`],
  ]
  for (const [name, script, address] of cases) {
    await driver.navigate('norvalis://hub.localhost/account/auth')
    const start = await driver.execute('return location.href')
    const count = browser.recorded().length
    await userClick(script)
    await waitFor(() => browser.recorded().length > count, { what: `${name}: ${address} in the browser` })
    await sleep(700)
    assert.deepEqual(browser.recorded().slice(count), [address], `${name}: reached the browser other than once`)
    assert.equal(await driver.execute('return location.href + (window.__before ? "" : " (another document)")'), start, name)
    assert.equal(await driver.execute('return document.querySelector(\'#__nuxt\').children.length > 0'), true, name)
    assert.equal(await bridgeAnswers(), 'Command status not found', `${name}: the bridge`)
  }
  // A redirect of the main frame is decided before its target is asked for.
  assert.ok(served.includes('/redirect') && !served.includes('/landed'), served.join(' '))
})

test('a frame\'s navigation stays the frame\'s', async () => {
  await driver.navigate('norvalis://hub.localhost/account/auth')
  const count = browser.recorded().length
  await addLinks(`<iframe id="framed" src="http://localhost:${port}/framed"></iframe>`)
  await waitFor(() => served.includes('/framed'), { what: 'the frame loading' })
  await sleep(700)
  assert.deepEqual(browser.recorded().slice(count), [])
  assert.equal(await driver.execute('return !!window.__before'), true)
})

// The plans page has no left bar: the window's own keys and buttons lead
// back, as in a browser tab, with the display's own keyboard and pointer.
test('every page has a way back: Alt+Left and Alt+Right, the side buttons, F5 and Ctrl+R', async () => {
  const auth = 'norvalis://hub.localhost/account/auth'
  const plans = 'norvalis://hub.localhost/subscription'
  const showing = (address, by = 'WebDriver') => waitFor(async () => (await driver.execute(
    'return document.readyState === \'complete\' && document.querySelector(\'#__nuxt\').children.length > 0 && location.href')) === address,
  { what: `${address} after ${by}` })
  await driver.navigate(auth)
  await driver.navigate(plans)
  await showing(plans)
  xdotool('windowfocus', '--sync', windowId)
  xdotool('mousemove', '--window', windowId, '400', '400')
  for (const [name, press] of [['Alt+Left, Alt+Right', key => xdotool('key', key === 'back' ? 'alt+Left' : 'alt+Right')],
    ['the side buttons', key => xdotool('click', key === 'back' ? '8' : '9')]]) {
    press('back')
    await showing(auth, name)
    press('forward')
    await showing(plans, name)
  }
  const reloaded = chord => async () => {
    await driver.execute('window.__unloaded = true')
    xdotool('key', chord)
    await waitFor(() => driver.execute(`return !window.__unloaded && document.readyState === 'complete'
      && performance.getEntriesByType('navigation')[0].type === 'reload'`), { what: `a reload by ${chord}` })
    assert.equal(await driver.execute('return location.href'), plans, chord)
  }
  await reloaded('F5')()
  await reloaded('ctrl+r')()
  // Ctrl+R with a Russian layout on: the key gives "к", and still reloads.
  try {
    execFileSync('setxkbmap', ['-layout', 'ru,us'])
    await reloaded('ctrl+Cyrillic_ka')()
  } finally {
    execFileSync('setxkbmap', ['-layout', 'us'])
  }
  // Keys the window does not take stay the page's.
  await driver.execute('window.__kept = true')
  xdotool('key', 'Left', 'ctrl+Left', 'alt+Up')
  await sleep(700)
  assert.equal(await driver.execute('return location.href + (window.__kept ? "" : " (another document)")'), plans)
})

test('an outside address asked for in a new window goes to the default browser once', async () => {
  await driver.navigate('norvalis://hub.localhost/account/auth')
  await addLinks(`<a id="outside" target="_blank" rel="noopener noreferrer" href="https://outside.example/page?x=1">outside</a>
    <button id="outside-open" onclick="window.open('https://outside.example/opened')">open</button>`)
  const start = await driver.execute('return location.href')
  for (const [selector, address] of [['#outside', 'https://outside.example/page?x=1'], ['#outside-open', 'https://outside.example/opened']]) {
    const count = browser.recorded().length
    await click(selector)
    await waitFor(() => browser.recorded().length > count, { what: `${address} in the browser` })
    await sleep(700)
    assert.deepEqual(browser.recorded().slice(count), [address], `${selector} reached the browser other than once`)
    assert.equal(await driver.execute('return location.href + (window.__before ? "" : " (reloaded)")'), start)
  }
})
