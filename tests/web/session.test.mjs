// Sign-on through the fixture's provider, the session stores, and the
// `checkauth` guard, in Chromium against the built client.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, until } = suite

const tokens = () => world.fixture.state.tokens
const requests = path => suite.sent(null, path)
const stored = (page, key) => page.evaluate(k => JSON.parse(localStorage.getItem(k) ?? 'null'), key)
const location_ = page => page.evaluate(() => location.pathname + location.search)

async function reset() {
  await suite.reset()
}

test('a visitor is sent to sign-in with a returnUrl, signs in through the provider and lands on the dashboard', async () => {
  await reset()
  const page = await world.page()
  await open(page, world.web.url, '/user/library?tab=2')
  await waitForPath(page, '/account/auth')
  assert.equal(await location_(page), '/account/auth?returnUrl=%2Fuser%2Flibrary%3Ftab%3D2')
  assert.equal(await page.title(), 'Войти в аккаунт | Норвалис')
  assert.equal(requests('/api/account/user/').length, 0, 'no check without a token')

  await page.getByText('Войти через Норвалис').click()
  await page.waitForURL(`${world.fixture.url}/__sso/authorize**`)
  await page.click('#sign-in-regular')
  await waitForPath(page, '/user/dashboard')
  await page.locator('[data-testid="dashboard"]').waitFor()
  assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: true, accessToken: tokens().regular })
  const [exchange] = requests('/api/auth/sso/callback/')
  assert.equal(exchange.headers.authorization, undefined)
  assert.equal(exchange.headers['content-type'], 'application/json')

  await open(page, world.web.url, '/account/auth?returnUrl=%2Fuser%2Flibrary')
  await waitForPath(page, '/user/library')
  await page.locator('.library-page').waitFor()
  await page.close()
})

test('returnUrl: a client path is followed; an address outside the client never is', async () => {
  const cases = [
    ['%2Fuser%2Flibrary%3Ftab%3D2', '/user/library?tab=2'],
    ['', '/user/dashboard'],
    ['%2Fuser%2Flibrary&returnUrl=%2Fuser%2Fprofile', '/user/dashboard'],
    ['https%3A%2F%2Fevil.example%2F', null],
    ['%2F%2Fevil.example', null],
    ['%2F%5Cevil.example', null],
    ['%2F%09%2Fevil.example', null],
    ['javascript%3Aalert(1)', null],
  ]
  for (const [returnUrl, target] of cases) {
    const page = await world.page()
    await seedSession(page, tokens().regular)
    await open(page, world.web.url, `/account/auth?returnUrl=${returnUrl}`)
    if (target) {
      await page.waitForFunction(t => location.pathname + location.search === t, target)
    } else {
      await page.getByText('400 Ошибка').waitFor()
      assert.equal(new URL(page.url()).origin, world.web.url, returnUrl)
    }
    await page.close()
  }
})

test('the referral code: from the query, else from localStorage, else none', async () => {
  const cases = [
    ['?ref=abc', null, '?ref=abc'],
    ['', 'abc', '?ref=abc'],
    ['?ref=%20%20', ' abc ', '?ref=abc'],
    ['?ref=%20xyz%20', 'abc', '?ref=xyz'],
    ['', null, ''],
    ['', '   ', ''],
  ]
  for (const [query, storedRef, sent] of cases) {
    await reset()
    const page = await world.page()
    if (storedRef !== null) await page.addInitScript(v => localStorage.setItem('nrvls_referral', v), storedRef)
    await open(page, world.web.url, `/account/auth${query}`)
    await page.getByText('Войти через Норвалис').click()
    await waitForRequest('/api/auth/sso/login/')
    assert.equal(requests('/api/auth/sso/login/')[0].query, sent, `${query} / ${storedRef}`)
    await page.close()
  }
})

const waitForRequest = path => until(() => requests(path).length, `a request to ${path}`)

test('sign-in failures show their text under a usable button', async () => {
  const cases = [
    [{ status: 500, body: { detail: 'Сервис входа недоступен' } }, 'Сервис входа недоступен'],
    [{ status: 502, body: 'bad gateway' }, 'Не удалось начать вход'],
    [{ status: 200, body: {} }, 'SSO не вернул authorize_url'],
    [{ status: 0 }, 'Не удалось начать вход'],
  ]
  for (const [failure, text] of cases) {
    await reset()
    await world.fixture.control('fail', { path: '/api/auth/sso/login/', times: 1, ...failure })
    const page = await world.page()
    await open(page, world.web.url, '/account/auth')
    await page.getByText('Войти через Норвалис').click()
    await page.locator('[data-testid="sign-in-error"]').waitFor()
    assert.equal(await page.locator('[data-testid="sign-in-error"]').innerText(), text)
    assert.equal(await page.locator('[data-testid="sign-in"]').isDisabled(), false)
    assert.equal(requests('/api/auth/sso/login/').length, 1, 'one press, one request')
    await page.close()
  }
})

test('a sign-in address that is not an https page runs nothing and goes nowhere', async () => {
  for (const address of [
    'javascript:document.title="pwned";window.__pwned=1',
    ' JavaScript:window.__pwned=1',
    'data:text/html,<script>window.__pwned=1</script>',
    'http://sso.example/authorize',
    '/account/auth?x=1',
  ]) {
    await reset()
    await world.fixture.control('fail', { path: '/api/auth/sso/login/', times: 1, status: 200, body: { authorize_url: address } })
    const page = await world.page()
    await open(page, world.web.url, '/account/auth')
    await page.getByText('Войти через Норвалис').click()
    await page.locator('[data-testid="sign-in-error"]').waitFor()
    assert.equal(await page.locator('[data-testid="sign-in-error"]').innerText(), 'Не удалось начать вход', address)
    assert.equal(await page.locator('[data-testid="sign-in"]').isDisabled(), false)
    assert.equal(await location_(page), '/account/auth', address)
    assert.equal(await page.evaluate(() => window.__pwned), undefined, address)
    assert.equal(await page.title(), 'Войти в аккаунт | Норвалис')
    await page.close()
  }
})

test('the callback page: missing code or state, a refused code, and the way back', async () => {
  for (const query of ['?code=x', '?state=y', '?code=&state=y', '?code=x&code=z&state=y', '']) {
    await reset()
    const page = await world.page()
    await open(page, world.web.url, `/auth/callback${query}`)
    await page.getByText('В URL нет code/state. Войди заново.').waitFor()
    assert.equal(requests('/api/auth/sso/callback/').length, 0, query)
    await page.close()
  }
  await reset()
  const page = await world.page()
  await open(page, world.web.url, '/auth/callback?code=nope&state=nope')
  await page.getByText('Bad code').waitFor()
  assert.deepEqual(requests('/api/auth/sso/callback/')[0].body, { code: 'nope', state: 'nope' })
  assert.equal(await stored(page, 'auth'), null)
  assert.equal(await page.title(), 'Вход в аккаунт | Норвалис')
  await page.getByText('На страницу входа').click()
  await waitForPath(page, '/account/auth')
  await page.close()
})

// Tokens that no Authorization header can carry: every request would fail
// before it left, and the session would never end.
const UNSENDABLE = ['tok\nX', 'tok\u0000', 'тот', 'tok\r\nX-Injected: 1']

test('a sign-on token no header can carry: the callback refuses it, and a stored one is no session', async () => {
  for (const token of UNSENDABLE) {
    const label = JSON.stringify(token)
    await reset()
    await world.fixture.control('fail', { method: 'POST', path: '/api/auth/sso/callback/', times: 1, status: 200, body: { access_token: token } })
    const refused = await world.page()
    await open(refused, world.web.url, '/auth/callback?code=c&state=s')
    await refused.getByTestId('callback-error').getByText('Не получили access_token от бэка').waitFor()
    assert.equal(await stored(refused, 'auth'), null, `${label}: nothing stored`)
    assert.equal(await location_(refused), '/auth/callback?code=c&state=s', label)
    await refused.close()

    // Stored by an older client: the entry route, the sign-in page and a private page all see no session.
    const page = await world.page()
    await seedSession(page, token)
    for (const [path, expected] of [
      ['/', '/account/auth'],
      ['/account/auth', '/account/auth'],
      ['/user/dashboard', '/account/auth?returnUrl=%2Fuser%2Fdashboard'],
    ]) {
      await open(page, world.web.url, path)
      await page.getByText('Войти через Норвалис').waitFor()
      assert.equal(await location_(page), expected, `${label} at ${path}`)
    }
    assert.equal(requests('/api/account/user/').length, 0, `${label}: no check is tried with it`)
    await page.close()
  }

  // And signing in again replaces it.
  await reset()
  const page = await world.page()
  await seedSession(page, UNSENDABLE[0])
  await open(page, world.web.url, '/account/auth')
  await page.getByText('Войти через Норвалис').click()
  await page.waitForURL(`${world.fixture.url}/__sso/authorize**`)
  await page.click('#sign-in-regular')
  await waitForPath(page, '/user/dashboard')
  await page.getByTestId('user-card').waitFor()
  assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: true, accessToken: tokens().regular })
  await page.close()
})

test('the moderator panel: staff pass; anyone else lands on the dashboard, however the address is spelled', async () => {
  const cases = [
    ['staff', '/user/admin/users', '/user/admin/users'],
    ['regular', '/user/admin/users', '/user/dashboard'],
    ['regular', '/User/Admin/users', '/user/dashboard'],
    ['regular', '/user/ADMIN/users', '/user/dashboard'],
    ['regular', '/user/admin/users/42', '/user/dashboard'],
    ['regular', '/user/%61dmin/users', null],
    ['regular', '/user/admin%2Fusers', null],
    ['regular', '/%75ser/admin/dashboard', null],
  ]
  for (const [account, path, target] of cases) {
    const page = await world.page()
    await seedSession(page, tokens()[account])
    await open(page, world.web.url, path)
    if (target) await waitForPath(page, target)
    const route = await page.evaluate(() => document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$route.name)
    assert.ok(account === 'staff' || !String(route).startsWith('user-admin'), `${path} opened ${route}`)
    assert.equal(await page.locator('[data-testid="admin-frame"]').count(), account === 'staff' ? 1 : 0, path)
    await page.close()
  }
})

test('a token the backend refuses clears both stores and shows the sign-in page', async () => {
  for (const [path, expected] of [
    ['/user/library', '/account/auth?returnUrl=%2Fuser%2Flibrary'],
    ['/account/auth', '/account/auth'],
    ['/', '/account/auth?returnUrl=%2Fuser%2Fdashboard'],
  ]) {
    const page = await world.page()
    await seedSession(page, 'refused-token-123')
    await page.addInitScript(() => {
      if (!sessionStorage.getItem('__user')) {
        sessionStorage.setItem('__user', '1')
        localStorage.setItem('user', JSON.stringify({ user: { nickname: 'old', user_configs: {} } }))
      }
    })
    await open(page, world.web.url, path)
    await page.getByText('Войти через Норвалис').waitFor()
    assert.equal(await location_(page), expected)
    assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: false, accessToken: null })
    assert.deepEqual(await stored(page, 'user'), { user: {} })
    await page.close()
  }
})

// A moment without the backend is no sign-out: the move goes through, the
// page says it could not read, and once the backend is back the next move
// needs no new sign-in. Only a refusal of the token ends the session.
test('a backend out of reach or failing for one move keeps the session; a refused token still ends it', async () => {
  const SETTINGS_FAILED = 'Не удалось загрузить настройки уведомлений. Попробуй обновить страницу.'
  for (const down of [{ status: 0 }, { status: 503, body: { detail: 'Service Unavailable' } }]) {
    await reset()
    const page = await world.page()
    await seedSession(page, tokens().regular)
    await open(page, world.web.url, '/user/notifications')
    await page.getByTestId('user-card').waitFor()

    await world.fixture.control('down', down)
    const checks = requests('/api/account/user/').length
    await page.getByTestId('inbox-settings').click()
    await waitForPath(page, '/user/profile')
    await page.getByTestId('notif-error').getByText(SETTINGS_FAILED).waitFor()
    assert.ok(requests('/api/account/user/').length > checks, `${down.status}: the guard asked`)
    assert.equal((await stored(page, 'auth')).accessToken, tokens().regular, `${down.status}: the token kept`)
    assert.equal(await page.getByTestId('user-card').count(), 1, `${down.status}: still signed in`)

    await world.fixture.control('up')
    const since = world.fixture.state.requests.length
    await page.locator('[data-testid="left-bar"] .menu-item', { hasText: 'Библиотека игр' }).click()
    await waitForPath(page, '/user/library')
    await page.locator('.library-page').waitFor()
    await until(() => requests('/api/account/user-games/').length, 'the library read')
    const later = world.fixture.state.requests.slice(since).filter(r => r.path.startsWith('/api/account/'))
    assert.deepEqual([...new Set(later.map(r => r.headers.authorization))], [`Bearer ${tokens().regular}`], `${down.status}: the same session`)
    assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: true, accessToken: tokens().regular })

    // A refusal ends it, as before.
    await world.fixture.control('fail', { method: 'GET', path: '/api/account/user/', status: 401, times: 1 })
    await page.locator('[data-testid="left-bar"] .menu-item', { hasText: 'Уведомления' }).click()
    await page.getByText('Войти через Норвалис').waitFor()
    assert.equal(await location_(page), '/account/auth?returnUrl=%2Fuser%2Fnotifications')
    assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: false, accessToken: null })
    await page.close()
  }
})

test('signed in on the dashboard, the backend out of reach, a click on the library: the page says it, the player stays; back, the library shows', async () => {
  const LIBRARY_FAILED = 'Не удалось загрузить библиотеку.\nПопробуй обновить страницу'
  const menu = (page, name) => page.locator('[data-testid="left-bar"] .menu-item', { hasText: name })
  const signedIn = async (page, label) => {
    assert.equal(await page.getByTestId('user-card').locator('.nickname').innerText(), '@player', `${label}: the left bar shows the player`)
    assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: true, accessToken: tokens().regular }, `${label}: the session kept`)
  }
  for (const [down, back] of [[{ status: 0 }, 'move'], [{ status: 503, body: { detail: 'Service Unavailable' } }, 'reload']]) {
    const label = `${down.status}, ${back}`
    await reset()
    // A linked platform, so that the library shows its cards.
    await world.fixture.control('user', { user: { steam_id: '7656' } })
    const page = await world.page()
    await seedSession(page, tokens().regular)
    await open(page, world.web.url, '/user/dashboard')
    await page.getByTestId('user-card').waitFor()

    await world.fixture.control('down', down)
    await menu(page, 'Библиотека игр').click()
    await waitForPath(page, '/user/library')
    const failed = page.getByTestId('library-failed')
    await failed.waitFor()
    assert.equal((await failed.innerText()).trim(), LIBRARY_FAILED, label)
    assert.equal(await page.getByTestId('library-empty').count(), 0, `${label}: not shown as empty`)
    await signedIn(page, label)

    await world.fixture.control('up')
    if (back === 'move') {
      await menu(page, 'Актуальное').click()
      await page.getByTestId('dashboard').waitFor()
      await menu(page, 'Библиотека игр').click()
    } else {
      await page.reload()
    }
    await page.getByTestId('user-game-card').first().waitFor()
    assert.equal(await location_(page), '/user/library', `${label}: no sign-in on the way`)
    assert.equal(await failed.count(), 0, label)
    await signedIn(page, label)
    await page.close()
  }
})

test('a page load while the backend is out of reach keeps the player in the left bar; a refusal then still ends the session', async () => {
  await reset()
  const page = await world.page()
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/user/dashboard')
  await page.getByTestId('user-card').waitFor()

  await world.fixture.control('down', { status: 0 })
  const checks = requests('/api/account/user/').length
  await page.reload()
  // The guard's check and the layout's own both went out and found no backend.
  await until(() => requests('/api/account/user/').length >= checks + 2, 'the two checks')
  await page.getByTestId('user-card').waitFor()
  assert.equal(await page.getByTestId('user-card').locator('.nickname').innerText(), '@player')
  await page.getByTestId('account-failed-card').waitFor()
  assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: true, accessToken: tokens().regular })
  assert.equal((await stored(page, 'user'))?.user?.nickname, 'player')

  await world.fixture.control('up')
  await world.fixture.control('fail', { method: 'GET', path: '/api/account/user/', status: 401, times: 1 })
  await page.reload()
  await page.getByText('Войти через Норвалис').waitFor()
  assert.deepEqual(await stored(page, 'auth'), { isAuthenticated: false, accessToken: null })
  await page.close()
})

test('the guard checks once per navigation, also where parent and child both name it', async () => {
  // The profile and gamer card pages read the account record once more themselves.
  for (const [path, placeholder, reads] of [['/user/profile', null, 3], ['/user', null, 2], ['/user/gamerCard?tab=1', null, 3]]) {
    await reset()
    const page = await world.page()
    await seedSession(page, tokens().regular)
    await open(page, world.web.url, path)
    await page.locator('[data-layout="default"]').waitFor({ state: 'attached' })
    await page.waitForLoadState('networkidle')
    // The guard once, and the layout's own check once.
    assert.equal(requests('/api/account/user/').length, reads, path)
    assert.equal(await page.locator('[data-testid="page-placeholder"]').count(), placeholder ? 1 : 0, path)
    if (path === '/user') assert.equal(await page.title(), 'Норвалис | Норвалис')
    await page.close()
  }
})

test('the client never writes a token to the console', () => {
  const secrets = [...Object.values(tokens()), 'refused-token-123']
  const lines = world.consoleLines
    .map(l => l.text)
    .filter(t => !/WebSocket connection to .* failed/.test(t))
  assert.ok(lines.length > 0, 'console was captured')
  for (const line of lines) {
    for (const secret of secrets) assert.ok(!line.includes(secret), `console line names a token: ${line}`)
  }
})
