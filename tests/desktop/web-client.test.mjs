// The built web client inside the real desktop window: it boots from the
// shell's local origin, routes, and draws the same pages as in a browser.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { writeFileSync, mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { startWindow, repoRoot } from './lib/web-webdriver.mjs'

let win
before(async () => { win = await startWindow() })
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
    const route = await win.waitForScript(`return document.querySelector('[data-testid="page-placeholder"]')?.dataset.route`)
    assert.equal(route, name, path)
  }
})

// The desktop build names the service's real API, which tests cannot reach,
// so the code exchange itself is covered in Chromium (tests/web/session.test.mjs).
// Here: the provider's page opens inside the window's web view and sends the
// window back to the local origin, where the callback page takes over.
test('sign-on: the provider page opens in the window and returns to the local origin', async () => {
  const { startFixture } = await import('../fixture-backend/server.mjs')
  const fixture = await startFixture()
  try {
    const login = await fetch(`${fixture.url}/api/auth/sso/login/`, { headers: { Origin: ORIGIN } })
    const { authorize_url: authorizeUrl } = await login.json()
    await win.navigate(authorizeUrl)
    await win.waitForScript(`return document.querySelector('#sign-in-regular') !== null`)
    await win.execute(`document.querySelector('#sign-in-regular').click()`)
    await win.waitForScript(`return location.href.startsWith('${ORIGIN}/auth/callback?')`)
    const query = new URLSearchParams((await win.url()).split('?')[1])
    assert.ok(query.get('code') && query.get('state'))
    // The exchange goes to the configured API; without it the page says so and offers the way back.
    const text = await win.waitForScript(`return document.querySelector('[data-testid="callback-error"]')?.innerText`, { timeout: 30000 })
    assert.equal(text, 'Не удалось завершить вход')
  } finally {
    await fixture.close()
  }
})
