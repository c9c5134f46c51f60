// Where the real window sends what a page asks for: its own pages asked for
// in a new window load in the main window, outside addresses go to the
// default browser once and leave the window where it is, and a script that
// loops over outside addresses gets the browser only a few times a second.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { rmSync } from 'node:fs'
import { binary, openWindow, prepareHome, recordingBrowser, tempHome, waitFor, sleep } from './lib/desktop.mjs'

let home, browser, driver

before(async () => {
  assert.ok(process.env.DISPLAY, 'DISPLAY is not set (scripts/test.sh starts Xvfb)')
  home = prepareHome(tempHome())
  browser = recordingBrowser(home.env)
  driver = await openWindow(binary('norvalis-hub-automation'), { env: { ...process.env, ...home.env, NO_AT_BRIDGE: '1' } })
  await driver.setTimeouts({ script: 30000 })
  // The web client's own redirect (to its sign-in page) comes first.
  await driver.waitForScript("return location.pathname === '/account/auth' && document.readyState === 'complete'")
})

after(async () => {
  await driver?.close()
  if (home) rmSync(home.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 })
})

// A click that the page did not script: WebDriver's element click.
async function click(selector) {
  const element = await driver.call('POST', '/element', { using: 'css selector', value: selector })
  await driver.call('POST', `/element/${Object.values(element)[0]}/click`, {})
}

async function addLinks(html) {
  await driver.waitForScript("return document.readyState === 'complete' && !!document.body")
  await driver.execute(`document.body.insertAdjacentHTML('beforeend', arguments[0]); window.__before = true; return true;`, [html])
}

// The address the current document was loaded from (the web client may move
// on inside it with the history API afterwards).
const loadedFrom = () => driver.execute("return window.__before ? null : performance.getEntriesByType('navigation')[0].name")

// First, on the page the window opened itself. WebKitGTK leaves the window
// on about:blank once an outside load of the main frame has been stopped at
// its start, which ends the loop early; whatever it managed to ask for, the
// browser gets three a second at most.
test('a script looping over 100 outside addresses reaches the browser a few times a second at most', async () => {
  const count = browser.recorded().length
  await driver.execute(`
    (async () => {
      for (let n = 0; n < 100; n++) {
        location.href = 'https://loop.example/' + n;
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
    })();
    return true;`)
  const watched = 3000
  await sleep(watched)
  const launched = browser.recorded().slice(count)
  assert.ok(launched.every((address) => address.startsWith('https://loop.example/')), JSON.stringify(launched))
  const most = 3 * (Math.ceil(watched / 1000) + 1)
  assert.ok(launched.length >= 1 && launched.length <= most, `${launched.length} launches (at most ${most})`)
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
    const loaded = await waitFor(async () => (await loadedFrom()) === address && driver.execute("return document.readyState === 'complete'"),
      { what: `${name} loading ${address}` })
    assert.ok(loaded, name)
    const handles = await driver.call('GET', '/window/handles')
    assert.equal(handles.length, 1, `${name} opened a second web view`)
  }
  await sleep(500)
  assert.deepEqual(browser.recorded().slice(launchesBefore), [], 'an own page reached the default browser')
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
