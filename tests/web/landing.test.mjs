// The landing page /welcome in Chromium against the built client and the
// fixture backend: the referral code and the sign-in links, the outside and
// footer links, the projects' wait-lists and the app downloads.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, routeTo } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { startStaticServer } from './lib/static-server.mjs'

const suite = pageSuite()
const { world, reset } = suite
const newPage = options => world.page(options)

const INFO = 'https://norvalis.ru'
const waitCalls = () => suite.requests(r => r.path.startsWith('/api/ecosystem/waits/'))
const store = (page, name) => page.evaluate((n) => {
  const s = document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get(n)
  return { isOpen: s.isOpen, view: s.view, prefill: s.prefill }
}, name)

async function landing(path = '/welcome', { stored, token, context } = {}) {
  const page = await newPage({ context })
  if (stored !== undefined) await page.addInitScript((v) => { if (!sessionStorage.getItem('__stored')) { sessionStorage.setItem('__stored', '1'); localStorage.setItem('nrvls_referral', v) } }, stored)
  if (token) await seedSession(page, token)
  await open(page, world.web.url, path)
  await page.getByTestId('welcome-page').waitFor()
  return page
}

const signInHrefs = async page => [
  await page.getByRole('link', { name: 'Войти в Vud' }).getAttribute('href'),
  await page.getByRole('link', { name: /Просто играй/ }).getAttribute('href'),
]

test('a referral code in the address is stored and rides in both sign-in links', async () => {
  for (const [query, code, target] of [
    ['?ref=%20abc%20', 'abc', '/account/auth?ref=abc'],
    ['?ref=a%20b%26c', 'a b&c', '/account/auth?ref=a%20b%26c'],
    ['?ref=second', 'second', '/account/auth?ref=second'],
  ]) {
    const page = await landing(`/welcome${query}`, { stored: 'earlier' })
    assert.equal(await page.evaluate(() => localStorage.getItem('nrvls_referral')), code, query)
    assert.deepEqual(await signInHrefs(page), [target, target], query)
    await page.close()
  }
})

test('an empty, blank, valueless or doubled ref stores nothing and keeps the plain sign-in link', async () => {
  for (const query of ['?ref=', '?ref=%20%20', '?ref', '?ref=a&ref=b', '']) {
    const page = await landing(`/welcome${query}`, { stored: 'earlier' })
    assert.equal(await page.evaluate(() => localStorage.getItem('nrvls_referral')), 'earlier', query)
    assert.deepEqual(await signInHrefs(page), ['/account/auth', '/account/auth'], query)
    await page.close()
  }
})

test('the head, and a signed-in player pressing "Войти в Vud" lands on the dashboard', async () => {
  await reset()
  const page = await landing('/welcome', { token: world.fixture.state.tokens.regular })
  assert.equal(await page.title(), 'Норвалис - твой главный игровой хаб | Норвалис')
  assert.equal(await page.getAttribute('meta[name="description"]', 'content'),
    'Всё для геймера тут! Здесь ты откроешь или прокачаешь себя как геймер и найдёшь единомышленников, тиммейтов, друзей или соперников')
  assert.equal(await page.locator('.left-bar-wrapper').count(), 0, 'no left bar')
  await page.getByRole('link', { name: 'Войти в Vud' }).click()
  await waitForPath(page, '/user/dashboard')
})

test('manifesto, referral terms and footer links open the public site in a new tab', async () => {
  const page = await landing()
  const link = name => page.getByRole('link', { name, exact: typeof name === 'string' })
  for (const [name, href] of [
    [/^Полный манифест/, '/hub/manifest'],
    ['Публичная оферта', '/hub/legal/oferta'],
    ['Персональные данные', '/hub/legal/your-data'],
    ['Пользовательское соглашение', '/hub/legal/terms-of-use'],
  ]) {
    assert.equal(await link(name).getAttribute('href'), INFO + href, name)
    assert.equal(await link(name).getAttribute('target'), '_blank', name)
    assert.match(await link(name).getAttribute('rel'), /\bnoopener\b/, name)
  }
  const terms = page.getByRole('link', { name: /Система приглашений/ })
  assert.equal(await terms.getAttribute('href'), `${INFO}/hub/legal/referal`)
  assert.equal(await terms.getAttribute('target'), '_blank')
  assert.match(await page.getByTestId('public-footer').innerText(), /ИП .+ · ОГРНИП \d{15}/)
})

test('with an empty infoUrl the public-site links are root-relative', async () => {
  const web = await startStaticServer({ apiBase: world.fixture.url, settings: { infoUrl: '' } })
  try {
    const page = await newPage()
    await open(page, web.url, '/welcome')
    assert.equal(await page.getByRole('link', { name: 'Публичная оферта' }).getAttribute('href'), '/hub/legal/oferta')
    assert.equal(await page.getByRole('link', { name: /Полный манифест/ }).getAttribute('href'), '/hub/manifest')
    assert.equal(await page.getByRole('link', { name: /Система приглашений/ }).getAttribute('href'), '/hub/legal/referal')
  } finally {
    await web.close()
  }
})

test('support cards: the plans in the same window, the support dialog with nothing filled in', async () => {
  await reset()
  const page = await landing()
  await page.getByRole('button', { name: /Идея или баг/ }).click()
  assert.deepEqual(await store(page, 'support'), { isOpen: true, view: 'list', prefill: null })
  await page.keyboard.press('Escape')
  await page.evaluate(() => document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get('support').close())

  await page.getByText('Другие проекты').click()
  assert.deepEqual(await store(page, 'support'), { isOpen: true, view: 'list', prefill: null })
  await page.evaluate(() => document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get('support').close())

  const plans = page.getByRole('link', { name: /Подписка или донат/ })
  assert.equal(await plans.getAttribute('target'), null)
  await plans.click()
  await waitForPath(page, '/subscription')
  assert.equal(page.context().pages().length, 1)
})

// The card of one project, found by its title.
const project = (page, title) => page.getByTestId('project-card').filter({ has: page.getByRole('heading', { name: title, exact: true }) })
const waitButton = (page, title) => project(page, title).getByTestId('wait-button')

test('waits: a visitor\'s calls carry the fixture\'s cookie and no token; press, reply, badge', async () => {
  await reset()
  const page = await landing()
  await page.waitForLoadState('networkidle')
  const button = waitButton(page, 'Норвалис Арена')
  assert.equal(await button.innerText(), 'Очень жду')
  await button.click()
  await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="wait-button"]')].some(b => b.innerText.includes('Я уже жду')))
  assert.equal(await button.innerText().then(t => t.replace(/\s+/g, ' ').trim()), 'Я уже жду 1')
  await button.click()
  await page.waitForFunction(() => ![...document.querySelectorAll('[data-testid="wait-button"]')].some(b => b.innerText.includes('Я уже жду')))
  assert.equal(await button.getByTestId('wait-count').count(), 0)

  const calls = waitCalls()
  assert.deepEqual(calls.map(r => `${r.method} ${r.path}`), [
    'GET /api/ecosystem/waits/', 'POST /api/ecosystem/waits/arena/', 'DELETE /api/ecosystem/waits/arena/',
  ])
  assert.equal(calls[1].body, undefined, 'no body')
  const cookie = /nrvls_visitor=[\w-]+/.exec(calls[1].headers.cookie ?? '')?.[0]
  assert.ok(cookie, 'the cookie set by the first reply goes with the next call')
  assert.equal(calls[2].headers.cookie, calls[1].headers.cookie)
  for (const call of calls) {
    assert.equal(call.headers.authorization, undefined)
    assert.equal(call.headers['content-type'], 'application/json')
  }
})

test('waits: signed in, every call carries the bearer token and the cookies', async () => {
  await reset()
  await world.fixture.control('waits', { skaz: { count: 3, mine: ['regular'] } })
  const token = world.fixture.state.tokens.regular
  const page = await landing('/welcome', { token })
  await page.waitForFunction(() => document.querySelector('[data-testid="wait-count"]')?.textContent === '3')
  const button = waitButton(page, 'Норвалис Сказ')
  assert.match(await button.innerText(), /Я уже жду/)
  await button.click()
  await page.waitForFunction(() => document.querySelector('[data-testid="wait-count"]')?.textContent === '2')
  assert.match(await button.innerText(), /Очень жду/)
  const calls = waitCalls()
  assert.deepEqual(calls.map(r => r.method), ['GET', 'DELETE'])
  for (const call of calls) assert.equal(call.headers.authorization, `Bearer ${token}`)
  assert.match(calls[1].headers.cookie ?? '', /nrvls_visitor=/)
})

test('waits: one request per project at a time; a failed toggle leaves the button as it was', async () => {
  await reset()
  const page = await landing()
  await page.waitForLoadState('networkidle')
  await world.fixture.control('delay', { method: 'POST', path: '/api/ecosystem/waits/efir/', hold: true })
  const button = waitButton(page, 'Норвалис Эфир')
  await button.click()
  await page.waitForFunction(() => document.querySelector('[data-testid="wait-button"][disabled]') !== null)
  await button.dispatchEvent('click')
  await world.fixture.control('release', { path: '/api/ecosystem/waits/efir/' })
  await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="wait-button"]')].some(b => b.innerText.includes('Я уже жду')))
  assert.equal(waitCalls().filter(r => r.method === 'POST').length, 1)

  await world.fixture.control('fail', { method: 'POST', path: '/api/ecosystem/waits/lavka/', status: 500 })
  const other = waitButton(page, 'Норвалис Лавка')
  const answered = page.waitForResponse(r => r.url().endsWith('/api/ecosystem/waits/lavka/') && r.request().method() === 'POST')
  await other.click()
  await answered
  await page.waitForTimeout(100)
  assert.equal(await other.innerText(), 'Очень жду')
  assert.equal(await other.isDisabled(), false)
  assert.equal(waitCalls().filter(r => r.path === '/api/ecosystem/waits/lavka/').length, 1)
})

test('waits: the live entry and the invitation have no wait button, whatever the map says', async () => {
  await reset()
  await world.fixture.control('waits', { vud: { count: 9 } })
  const page = await landing()
  await page.waitForLoadState('networkidle')
  assert.equal(await project(page, 'Норвалис Vud').getByTestId('wait-button').count(), 0)
  assert.equal(await project(page, 'Другие проекты').getByTestId('wait-button').count(), 0)
  assert.equal(await page.getByTestId('wait-button').count(), 8)
  const live = project(page, 'Норвалис Vud').getByRole('link', { name: 'Перейти' })
  assert.equal(await live.getAttribute('target'), '_blank')
  assert.match(await live.getAttribute('rel'), /\bnoopener\b/)
})

test('waits: a toggle answered before a delayed first load keeps its state when the load arrives', async () => {
  await reset()
  await world.fixture.control('waits', { arena: { count: 5 }, shkola: { count: 2 } })
  const page = await newPage()
  let releaseLoad
  const held = new Promise((resolve) => { releaseLoad = resolve })
  // The first load is read now and answered only after the toggle.
  await page.route('**/api/ecosystem/waits/', async (route) => {
    if (route.request().method() !== 'GET') return route.fallback()
    const response = await route.fetch()
    await held
    await route.fulfill({ response })
  })
  await page.goto(world.web.url + '/welcome')
  await page.getByTestId('welcome-page').waitFor()
  const arena = waitButton(page, 'Норвалис Арена')
  await arena.click()
  await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="wait-button"]')].some(b => b.innerText.includes('Я уже жду')))
  releaseLoad()
  await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="wait-count"]')].some(c => c.textContent === '2'))
  assert.equal(await arena.innerText().then(t => t.replace(/\s+/g, ' ').trim()), 'Я уже жду 6')
  assert.equal(await waitButton(page, 'Норвалис Школа').innerText().then(t => t.replace(/\s+/g, ' ').trim()), 'Очень жду 2')
})

const tiles = page => page.getByTestId('downloads').locator('.download-tile')

test('downloads: seven tiles in order, the stores in a new tab and the files in the same window', async () => {
  const page = await landing()
  const seen = await tiles(page).evaluateAll(list => list.map(a => [[a.querySelector('.tile-badge')?.textContent, a.querySelector('.tile-label').textContent].filter(Boolean).join(' '), a.getAttribute('href'), a.getAttribute('target'), a.title]))
  assert.deepEqual(seen, [
    ['скоро RuStore', 'https://apps.rustore.ru/app/ru.nrvls.hub', '_blank', 'RuStore — скоро'],
    ['скоро Google Play', 'https://play.google.com/store/apps/details?id=ru.nrvls.hub', '_blank', 'Google Play — скоро'],
    ['APK', `${INFO}/releases/mobile/nrvls-latest.apk`, null, 'APK'],
    ['Windows', `${INFO}/releases/desktop/nrvls-latest-x64-setup.exe`, null, 'Windows'],
    ['Linux', `${INFO}/releases/desktop/nrvls-latest-amd64.deb`, null, 'Linux'],
    ['Mac M1+', `${INFO}/releases/desktop/nrvls-latest-aarch64.dmg`, null, 'macOS Apple Silicon (M1+)'],
    ['Mac Intel', `${INFO}/releases/desktop/nrvls-latest-x64.dmg`, null, 'macOS Intel'],
  ])
  for (const rel of await tiles(page).evaluateAll(list => list.filter(a => a.target === '_blank').map(a => a.rel))) {
    assert.match(rel, /\bnoopener\b/)
  }
  assert.equal(await page.getByTestId('install-web-app').count(), 0)
})

// Fires an install offer the test can read back: whether prompt() ran.
const fireOffer = (page, outcome) => page.evaluate((o) => {
  const event = new Event('beforeinstallprompt', { cancelable: true })
  event.prompt = async () => { window.__prompted = (window.__prompted ?? 0) + 1 }
  event.userChoice = Promise.resolve({ outcome: o })
  window.dispatchEvent(event)
}, outcome)

test('the web-app tile: shown for an offer fired on the page, pressing it prompts, either answer hides it', async () => {
  for (const outcome of ['accepted', 'dismissed']) {
    const page = await landing()
    await fireOffer(page, outcome)
    const tile = page.getByTestId('install-web-app')
    await tile.waitFor()
    assert.equal(await tile.innerText().then(t => t.replace(/\s+/g, ' ').trim()), 'PWA Норвалис Вэб')
    assert.equal(await tile.getAttribute('title'), 'Установить Норвалис Вэб как PWA')
    await tile.click()
    await tile.waitFor({ state: 'detached' })
    assert.equal(await page.evaluate(() => window.__prompted), 1, outcome)
    await page.close()
  }
})

test('the web-app tile: a second press while the dialog is open prompts no more and logs no error', async () => {
  const page = await landing()
  const errors = []
  page.on('pageerror', e => errors.push(e.message))
  // Like the browser's own offer, this one may be prompted once; its choice waits for the test.
  await page.evaluate(() => {
    const event = new Event('beforeinstallprompt', { cancelable: true })
    window.__prompted = 0
    event.prompt = async () => {
      window.__prompted += 1
      if (window.__prompted > 1) throw new DOMException('The prompt() method may only be called once.', 'InvalidStateError')
    }
    event.userChoice = new Promise((resolve) => { window.__choose = outcome => resolve({ outcome }) })
    window.dispatchEvent(event)
  })
  const tile = page.getByTestId('install-web-app')
  await tile.click()
  await page.waitForFunction(() => window.__prompted === 1)
  await tile.click()
  await tile.click()
  assert.equal(await page.evaluate(() => window.__prompted), 1, 'one prompt while the dialog is open')
  await page.evaluate(() => window.__choose('dismissed'))
  await tile.waitFor({ state: 'detached' })
  assert.equal(await page.evaluate(() => window.__prompted), 1)
  assert.deepEqual(errors, [])
})

test('the web-app tile: not for an offer fired before the page opened, never in standalone mode', async () => {
  const page = await newPage()
  await open(page, world.web.url, '/about')
  await fireOffer(page, 'accepted')
  await routeTo(page, '/welcome')
  await page.getByTestId('welcome-page').waitFor()
  await page.waitForTimeout(200)
  assert.equal(await page.getByTestId('install-web-app').count(), 0)

  const installed = await newPage()
  await installed.addInitScript(() => {
    const original = window.matchMedia.bind(window)
    window.matchMedia = q => (q === '(display-mode: standalone)' ? { ...original(q), matches: true, media: q } : original(q))
  })
  await open(installed, world.web.url, '/welcome')
  await fireOffer(installed, 'accepted')
  await installed.waitForTimeout(200)
  assert.equal(await installed.getByTestId('install-web-app').count(), 0)
})
