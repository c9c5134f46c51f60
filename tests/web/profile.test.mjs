// The profile page in Chromium against the fixture backend: the tab switcher
// and its query key, the account load the panels share, and the platforms
// tab with its linking dialogs.
import { test, before, after, beforeEach, afterEach } from 'node:test'
import assert from 'node:assert/strict'
import { startWorld, open, seedSession, waitForPath } from './lib/browser.mjs'

let world
before(async () => { world = await startWorld() })
after(async () => { await world?.close() })
beforeEach(async () => { await world.fixture.control('reset') })
const pages = []
afterEach(async () => { for (const p of pages.splice(0)) await p.close().catch(() => {}) })

const app = 'document.querySelector("#__nuxt").__vue_app__.config.globalProperties'
const shownTab = page => page.locator('.custom-tab-button.active .tab-text').innerText()
const panel = (page, key) => page.locator(`[data-testid="profile-panel-${key}"]`)

async function profile(path = '/user/profile') {
  const page = await world.page()
  pages.push(page)
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, path)
  await page.locator('[data-testid="profile"]').waitFor()
  return page
}

test('the header and the tab the address asks for, at open and on a later move', async () => {
  for (const [path, tab] of [
    ['/user/profile?tab=notifications', 'Уведомления'], ['/user/profile?tab=payments', 'Игровые платформы'], ['/user/profile', 'Игровые платформы'],
  ]) {
    const page = await profile(path)
    assert.equal(await shownTab(page), tab, path)
    await page.close()
  }

  const page = await profile()
  assert.equal(await page.title(), 'Твоя инфа на портале Норвалис | Норвалис')
  assert.equal(await page.locator('h1').first().innerText(), 'Все данные о тебе')
  await page.getByText('Способы связи, контакты, подключение').waitFor()
  assert.deepEqual(await page.locator('.custom-tab-button').evaluateAll(list => list.map(b => [b.querySelector('i').className, b.innerText.trim()])), [
    ['fa-light fa-gamepad tab-icon', 'Игровые платформы'], ['fa-light fa-bell tab-icon', 'Уведомления'],
    ['fa-light fa-credit-card tab-icon', 'Платежи и подписки'], ['fa-light fa-users tab-icon', 'Реферальная программа'],
  ])
  // Every panel is there from the start; only the active one is shown.
  for (const key of ['platforms', 'notifications', 'payments', 'referral']) assert.equal(await panel(page, key).count(), 1, key)
  assert.equal(await panel(page, 'platforms').isVisible(), true)
  assert.equal(await panel(page, 'notifications').isVisible(), false)

  await page.evaluate(() => { document.querySelector('[data-testid="profile"]').__mark = true })
  await page.evaluate(s => eval(s).$router.push('/user/profile?tab=notifications'), app)
  await page.waitForFunction(() => location.search === '?tab=notifications')
  await page.locator('[data-testid="profile-panel-notifications"]').waitFor({ state: 'visible', timeout: 5000 })
  assert.equal(await shownTab(page), 'Уведомления')
  await page.evaluate(s => eval(s).$router.push('/user/profile'), app)
  await waitForPath(page, '/user/profile')
  await page.waitForFunction(() => location.search === '')
  assert.equal(await shownTab(page), 'Уведомления')
  // No reload: the same page element all along.
  assert.equal(await page.evaluate(() => document.querySelector('[data-testid="profile"]').__mark), true)

  // A press switches without touching the address.
  await page.locator('.custom-tab-button', { hasText: 'Реферальная программа' }).click()
  assert.equal(await panel(page, 'referral').isVisible(), true)
  assert.equal(await page.evaluate(() => location.search), '')
  // The toast host sits at the bottom right.
  assert.equal(await page.locator('.p-toast.p-toast-bottom-right').count(), 1)
})
