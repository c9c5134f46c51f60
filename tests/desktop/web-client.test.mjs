// The built web client inside the real desktop window: it boots from the
// shell's local origin, routes, and draws the same pages as in a browser.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { binary, ensureDisplay, openWindow, prepareHome, recordingBrowser, repoRoot, tempHome, waitFor } from './lib/desktop.mjs'

let win
before(async () => {
  await ensureDisplay()
  win = await openWindow(binary('norvalis-hub-automation'), { extraEnv: prepareHome(tempHome()).env })
})
after(async () => { await win?.close() })

const ORIGIN = 'norvalis://hub.localhost'

test('the window starts at the entry and lands on the sign-in route', async () => {
  await win.waitForScript(`return location.pathname === '/account/auth' && !!document.querySelector('#__nuxt').children.length`)
  assert.ok((await win.url()).startsWith(`${ORIGIN}/account/auth`))
})

test('an address without a page shows the not-found page without layout; the screen shows it', async () => {
  await win.navigate(`${ORIGIN}/nothing/here`)
  await win.waitForScript(`return document.querySelector('main.not-found-page') !== null && document.title.startsWith('404')`)
  assert.equal(await win.title(), '404 - Страница не найдена | Норвалис')
  const text = await win.execute(`return document.querySelector('main.not-found-page').innerText`)
  assert.match(text, /404\s+Страница не найдена\.\s+На главную/)
  assert.equal(await win.execute(`return document.querySelectorAll('[data-layout]').length`), 0)
  const png = await win.screenshot()
  assert.equal(png.subarray(1, 4).toString(), 'PNG')
  mkdirSync(join(repoRoot, 'build/test-artifacts'), { recursive: true })
  writeFileSync(join(repoRoot, 'build/test-artifacts/web-not-found.png'), png)
  // The whole display as well, to show the real window drew it.
  try {
    execFileSync('import', ['-window', 'root', join(repoRoot, 'build/test-artifacts/web-not-found-screen.png')], { stdio: 'ignore' })
  } catch {}
})

test('deep addresses are answered with the root shell and routed by the client', async () => {
  for (const [path, name] of [['/games/7/achivements/view/15', 'games-id-achivements-view-achievementId'], ['/games/7/achivements/view', 'games-id-achivements-slug']]) {
    await win.navigate(ORIGIN + path)
    // The router's own record: these routes are real pages now, not placeholders.
    const route = await win.waitForScript(`return location.pathname === ${JSON.stringify(path)}
      && document.querySelector('#__nuxt').__vue_app__?.config.globalProperties.$router.currentRoute.value.name`)
    assert.equal(route, name, path)
  }
})

// The sign-in inside the window: the window build of
// scripts/build-window-fixture.sh names the fixture backend on loopback, so
// the whole road runs here (the default build names the service's real API,
// which tests never contact).
// The window build whose client talks to the fixture backend on its port.
async function fixtureWindow(env) {
  const fixtureBuild = join(repoRoot, 'build/window-fixture')
  const executable = join(fixtureBuild, 'build/norvalis-hub-update-window')
  assert.ok(existsSync(executable), `${executable} is missing: build the test builds (scripts/build.sh -DNORVALIS_TEST_BUILDS=ON)`)
  const ports = JSON.parse(readFileSync(join(fixtureBuild, 'ports.json'), 'utf8'))
  const { startFixture } = await import('../fixture-backend/server.mjs')
  const fixture = await startFixture({ port: ports.fixturePort })
  try {
    return { fixture, window: await openWindow(executable, { extraEnv: env }) }
  } catch (error) {
    await fixture.close()
    throw error
  }
}

test('sign-in: the provider page opens in the window, returns to the local origin and lands on the dashboard', async () => {
  const { fixture, window } = await fixtureWindow(prepareHome(tempHome()).env)
  try {
    // The window's own start lands on the sign-in page first: a page asked
    // for before that may be left again by it.
    await window.waitForScript(`return location.pathname === '/account/auth'`)
    await window.navigate(`${ORIGIN}/account/auth`)
    // Found and pressed in one turn of the page.
    await window.waitForScript(`const button = document.querySelector('[data-testid="sign-in"]')
      button?.click()
      return !!button`)
    await window.waitForScript(`return document.querySelector('#sign-in-regular') !== null`)
    await window.execute(`document.querySelector('#sign-in-regular').click()`)
    await window.waitForScript(`return location.href === '${ORIGIN}/user/dashboard'`)
    const stored = await window.execute(`return JSON.parse(localStorage.getItem('auth') || '{}')`)
    assert.ok(stored.accessToken, 'the token is kept in localStorage "auth"')
    assert.ok(fixture.state.requests.some(r => r.method === 'POST' && r.path.endsWith('/api/auth/sso/callback/')))
  } finally {
    await window.close()
    await fixture.close()
  }
})

// The plans page opens the provider's page once its payment request has
// answered, when the click that started it no longer counts as one.
test('payment: "Оформить" hands the provider\'s page to the default browser and the window waits for the payment', async () => {
  const home = prepareHome(tempHome())
  const browser = recordingBrowser(home.env)
  const { fixture, window } = await fixtureWindow(home.env)
  try {
    await window.waitForScript(`return location.pathname === '/account/auth'`)
    await window.execute(`localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`,
      [fixture.state.tokens.regular])
    await window.navigate(`${ORIGIN}/subscription`)
    // The layout's check fills the account that the payment bills.
    await window.waitForScript(`return JSON.parse(localStorage.getItem('user') ?? '{}').user?.user_id === 1`)
    const button = await window.call('POST', '/element', { using: 'css selector', value: '[data-plan="gold"] [data-testid="buy"]' })
    assert.match(await window.call('GET', `/element/${Object.values(button)[0]}/text`), /Оформить/)
    await window.call('POST', `/element/${Object.values(button)[0]}/click`, {})
    const provider = `${fixture.url}/__payment/page?id=pay-1`
    await waitFor(() => browser.recorded().includes(provider), { what: `${provider} in the default browser` })
    const heading = await window.waitForScript(`return location.pathname === '/subscription/confirmation'
      && document.querySelector('[data-testid="confirm-heading"]')?.innerText`)
    assert.equal(heading, 'Ожидаем оплаты pay-1')
    assert.deepEqual(browser.recorded(), [provider])
    const handles = await window.call('GET', '/window/handles')
    assert.equal(handles.length, 1, 'a second web view')
  } finally {
    await window.close()
    await fixture.close()
  }
})

// A signed-in window of the fixture build on `path`, its layout's check done.
async function signedInWindow(env, path) {
  const opened = await fixtureWindow(env)
  const { fixture, window } = opened
  try {
    await window.waitForScript(`return location.pathname === '/account/auth'`)
    await window.execute(`localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: arguments[0] }))`,
      [fixture.state.tokens.regular])
    await window.navigate(`${ORIGIN}${path}`)
    await window.waitForScript(`return JSON.parse(localStorage.getItem('user') ?? '{}').user?.user_id === 1`)
    return opened
  } catch (error) {
    await window.close()
    await fixture.close()
    throw error
  }
}

test('payment with no default browser: the window says the page did not open and offers its address as a link', async () => {
  // A fresh desktop without a browser for web addresses: the hand-off fails.
  const { fixture, window } = await signedInWindow(prepareHome(tempHome()).env, '/subscription')
  try {
    const button = await window.call('POST', '/element', { using: 'css selector', value: '[data-plan="gold"] [data-testid="buy"]' })
    await window.call('POST', `/element/${Object.values(button)[0]}/click`, {})
    const provider = `${fixture.url}/__payment/page?id=pay-1`
    const shown = await window.waitForScript(`return location.pathname === '/subscription/confirmation'
      && document.querySelector('[data-testid="payment-page-link"]') && {
        heading: document.querySelector('[data-testid="confirm-heading"]').innerText,
        said: document.querySelector('[data-testid="payment-page-unopened"]').innerText,
        href: document.querySelector('[data-testid="payment-page-link"]').href,
        text: document.querySelector('[data-testid="payment-page-link"]').innerText,
        spinner: document.querySelector('[data-testid="confirm-spinner"]') !== null,
      }`)
    assert.deepEqual(shown, {
      heading: 'Ожидаем оплаты pay-1',
      said: 'Не получилось открыть форму платежа в браузере. Открой её по ссылке или скопируй адрес в браузер:',
      href: provider,
      text: provider,
      spinner: true,
    })
    assert.match(window.output.stderr, /the default browser could not open a page/)
  } finally {
    await window.close()
    await fixture.close()
  }
})

// The window's own keyboard, through the driver: Tab from the top of the
// dashboard passes the search box without opening it and reaches the menu.
test('keyboard: Tab from the top of the dashboard reaches every entry of the left bar\'s menu in order', async () => {
  const { fixture, window } = await signedInWindow(prepareHome(tempHome()).env, '/user/dashboard')
  try {
    const entries = await window.waitForScript(`const found = [...document.querySelectorAll(
      '[data-testid="left-bar"] nav.menu .menu-group-header, [data-testid="left-bar"] nav.menu .menu-item')]
      return location.pathname === '/user/dashboard' && found.length > 0 && found.map(e => e.innerText.trim())`)
    await window.execute('document.activeElement?.blur(); window.scrollTo(0, 0)')
    const reached = []
    let openedOnTheWay = false
    for (let press = 0; press < 80 && reached.length < entries.length; press++) {
      await window.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE004' }, { type: 'keyUp', value: '\uE004' }] }] })
      const step = await window.execute(`const e = document.activeElement
        return { entry: e && e.closest('nav.menu') && e.matches('.menu-group-header, .menu-item') ? e.innerText.trim() : null,
          open: document.querySelector('[data-testid="global-search-panel"]') !== null }`)
      openedOnTheWay ||= step.open
      if (step.entry !== null) reached.push(step.entry)
    }
    assert.deepEqual(reached, entries)
    assert.equal(openedOnTheWay, false, 'focus passing through the search opened its panel')
  } finally {
    await window.close()
    await fixture.close()
  }
})
