// The moderator user page in Chromium against the built client: its four
// reads, the cards in their fixed order, the account's texts and badges, the
// Steam key kept out of the page, failed reads and ids that are no segment.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { STEAM_KEY } from '../fixture-backend/routes/admin/user-detail.mjs'

const suite = pageSuite()
const { world } = suite

const adminReads = () => suite.requests(r => r.path.startsWith('/api/admin/'))
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))
const header = page => page.locator('.page-header-title').innerText()
const description = page => page.locator('.page-header-description').innerText()
const cardOrder = page => page.locator('.admin-cards > [data-testid$=-card]').evaluateAll(els => els.map(e => e.dataset.testid))
const block = (page, label) => page.locator(`[data-testid=account-card] [data-label="${label}"] > :last-child`).innerText()

async function userPage(path, { wait = ['account-card', 'payments-card', 'games-card', 'activity-card'] } = {}) {
  const page = await world.page({ context: { timezoneId: 'Europe/Moscow' } })
  page.on('console', msg => page.consoleTexts.push(msg.text()))
  page.consoleTexts = []
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}${path}`)
  await page.locator('[data-testid=back-link]').waitFor()
  for (const card of wait) await page.locator(`[data-testid=${card}]`).waitFor()
  return page
}

test('the four reads go out together; the cards keep their order whatever replies first', async () => {
  await suite.reset()
  // The account's reply is held until the other cards show.
  await world.fixture.control('delay', { path: '/api/admin/users/17/', hold: true, times: 1 })
  const page = await userPage('/user/admin/users/17', { wait: ['payments-card', 'games-card', 'activity-card'] })
  // Sent together, they reach the fixture in no set order.
  const reads = Object.fromEntries(adminReads().map(r => [r.path, r.query]))
  assert.equal(adminReads().length, 4)
  assert.match(reads['/api/admin/users/17/'], /^\?_=\d+$/)
  assert.match(reads['/api/admin/users/17/games/'], /^\?page_size=50&_=\d+$/)
  assert.match(reads['/api/admin/users/17/timeline/'], /^\?_=\d+$/)
  assert.match(reads['/api/admin/users/17/payments/'], /^\?_=\d+$/)
  // The account's reply is still out: the other cards show, in their places.
  assert.deepEqual(await cardOrder(page), ['payments-card', 'games-card', 'activity-card'])
  assert.equal(await header(page), 'Юзер')
  await world.fixture.control('release', { path: '/api/admin/users/17/' })
  await page.locator('[data-testid=account-card]').waitFor()
  assert.deepEqual(await cardOrder(page), ['account-card', 'payments-card', 'games-card', 'activity-card'])
  assert.equal(await page.title(), 'Юзер • Панель Модера | Норвалис')
  assert.equal(await header(page), '@ivan')
  assert.equal(await description(page), 'Иван Петров')
})

test('account 17: the texts, badges, marks, the key kept out, payments, 120 games and the activity', async () => {
  await suite.reset()
  const page = await userPage('/user/admin/users/17')
  const card = page.locator('[data-testid=account-card]')
  assert.equal(await card.locator('[data-testid=user-nickname]').innerText(), '@ivan')
  assert.equal(await card.locator('[data-testid=user-display]').innerText(), 'Иван Петров')
  assert.deepEqual(await card.locator('[data-testid=user-badges] .badge').evaluateAll(bs => bs.map(b => `${b.textContent} ${b.className}`)),
    ['active badge badge-success', 'public profile badge badge-info'])
  assert.equal(await block(page, 'Steam Key'), '✓ есть')
  assert.equal(await block(page, 'PSN ID'), '—')
  assert.equal(await block(page, 'Birthday'), '01.05.1990')
  assert.equal(await block(page, 'Достижений'), '4\u00a0521')
  assert.deepEqual(await card.locator('[data-testid=user-errors] .badge').evaluateAll(bs => bs.map(b => `${b.textContent} ${b.className}`)),
    ['Steam sync error badge badge-danger', 'Xbox sync error badge badge-danger'])
  assert.ok(await card.getByText('Уровни и счётчики').isVisible())
  const html = await page.content()
  assert.ok(!html.includes(STEAM_KEY), 'the key is nowhere in the page')
  assert.ok(!page.consoleTexts.some(t => t.includes(STEAM_KEY)), 'nor in the console')

  const payments = page.locator('[data-testid=payments-card]')
  assert.equal(await payments.locator('[data-testid=payments-line]').innerText(), '1 подписок · 3 платежей')
  assert.deepEqual(await payments.locator('[data-testid=payments] tbody tr').evaluateAll(rows => rows.map((r) => {
    const td = r.querySelectorAll('td')
    return [td[1].textContent, td[2].querySelector('.badge').className, td[2].textContent, td[3].textContent, td[4].textContent]
  })), [
    ['1\u00a0500 ₽', 'badge badge-success', 'confirmed', 'Gold', 'pay-1'],
    ['197 ₽', 'badge badge-warn', 'pending', '—', '—'],
    ['47 ₽', 'badge badge-warn', 'failed', '—', '—'],
  ])
  assert.equal(await payments.locator('[data-testid=subscriptions] tbody td').nth(1).innerText(), '197 ₽')

  const games = page.locator('[data-testid=games-card]')
  assert.equal(await games.locator('[data-testid=games-line]').innerText(), '120 игр в истории')
  assert.equal(await games.locator('tbody tr').count(), 50)
  assert.equal(await games.locator('tbody tr a').first().getAttribute('href'), '/games/500')

  const activity = page.locator('[data-testid=activity-card]')
  assert.equal(await activity.locator('[data-testid=statuses] .badge').count(), 2)
  assert.equal(await activity.locator('[data-testid=notes] .user-empty').innerText(), 'Нет заметок')

  // The referrer's page reads its own four paths afresh.
  const before = adminReads().length
  await card.locator('[data-testid=referrer]').click()
  await page.waitForFunction(() => location.pathname === '/user/admin/users/18')
  await page.locator('[data-testid=user-nickname]', { hasText: '@referrer' }).waitFor()
  await page.locator('[data-testid=payments-card]').waitFor()
  assert.deepEqual(adminReads().slice(before).map(r => r.path).filter(p => p.includes('/users/18/')).sort(),
    ['/api/admin/users/18/', '/api/admin/users/18/games/', '/api/admin/users/18/payments/', '/api/admin/users/18/timeline/'])
  assert.deepEqual(await page.locator('[data-testid=user-errors] .badge').evaluateAll(bs => bs.map(b => `${b.textContent} ${b.className}`)),
    ['Steam key error badge badge-warn'])
  assert.equal(await block(page, 'Реферрер'), '—')
  assert.equal(await block(page, 'Steam Key'), '—')
  assert.equal(await description(page), 'ID 18')
  assert.equal(await page.locator('[data-testid=payments-line]').innerText(), '0 подписок · 0 платежей')
  assert.equal(await page.locator('[data-testid=payments-card] .user-empty').innerText(), 'Нет платежей и подписок')
  assert.equal(await page.locator('[data-testid=notes] .user-note-text').innerText(), '<b>сначала</b> платина')
})

test('no nickname, no configs; a failed account read; ids that are no path segment', async () => {
  await suite.reset()
  const page = await userPage('/user/admin/users/19')
  assert.equal(await header(page), 'Юзер')
  assert.equal(await description(page), 'ID 19')
  assert.equal(await page.locator('[data-testid=user-nickname]').innerText(), '@')
  assert.equal(await page.locator('[data-testid=user-initial]').innerText(), '?')
  assert.equal(await page.locator('[data-testid=user-display]').innerText(), 'Без ника')
  assert.equal(await page.locator('[data-testid=user-levels], [data-testid=user-errors]').count(), 0)
  await page.close()

  // Account read 404, the others answered.
  await world.fixture.control('fail', { path: '/api/admin/users/17/', status: 404, times: 1 })
  const failed = await userPage('/user/admin/users/17', { wait: ['payments-card', 'games-card', 'activity-card'] })
  await sleep(300)
  assert.deepEqual([await header(failed), await description(failed)], ['Юзер', 'ID 17'])
  assert.deepEqual(await cardOrder(failed), ['payments-card', 'games-card', 'activity-card'])
  await failed.close()

  const before = adminReads().length
  const odd = await userPage('/user/admin/users/..%2Fcron-runs', { wait: [] })
  await sleep(800)
  assert.deepEqual([...new Set(adminReads().slice(before).map(r => r.path))].sort(), [
    '/api/admin/users/..%2Fcron-runs/', '/api/admin/users/..%2Fcron-runs/games/',
    '/api/admin/users/..%2Fcron-runs/payments/', '/api/admin/users/..%2Fcron-runs/timeline/',
  ])
  assert.deepEqual([await header(odd), await description(odd)], ['Юзер', 'ID ../cron-runs'])
  assert.equal(await odd.locator('.admin-cards > [data-testid$=-card]').count(), 0)
})
