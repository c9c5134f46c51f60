// The profile's payments and referral tabs in Chromium against the fixture
// backend: the subscription and contribution lines from the account record,
// the referral list asked for at open, and the invitation link's copy.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const FRONT = 'https://site.test'
const suite = pageSuite({ settings: () => ({ frontUrl: FRONT }) })
const { world } = suite

const REFERRALS = '/api/account/my-referals/'
const sent = path => suite.sent(null, path)
const panel = (page, key) => page.locator(`[data-testid="profile-panel-${key}"]`)
const tabButton = (page, label) => page.locator('.custom-tab-button', { hasText: label })

// `page`: opens the profile again in that tab (its session and cache kept).
async function profile(page) {
  if (!page) {
    page = await world.page()
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: world.web.url })
    await seedSession(page, world.fixture.state.tokens.regular)
  }
  await open(page, world.web.url, '/user/profile')
  await page.locator('[data-testid="profile"]').waitFor()
  return page
}

test('every panel lays its content in one white section card headed by an icon and a title, narrow and wide', async () => {
  const cases = [
    ['Игровые платформы', 'platforms', '[data-testid="platforms-tab"]', 'Игровые платформы'],
    ['Платежи и подписки', 'payments', '[data-testid="profile-payments"]', 'Твои текущие подписки и платежи'],
    ['Реферальная программа', 'referral', '[data-testid="profile-referral"]', 'Делай Норвалис популярным и заработай!'],
  ]
  const page = await profile()
  for (const width of [1280, 390]) {
    await page.setViewportSize({ width, height: 800 })
    for (const [tab, key, card, title] of cases) {
      await tabButton(page, tab).click()
      const section = panel(page, key).locator(card)
      await section.waitFor()
      const look = await section.evaluate(el => ({ tag: el.tagName, background: getComputedStyle(el).backgroundColor, radius: parseFloat(getComputedStyle(el).borderTopLeftRadius) }))
      assert.deepEqual([look.tag, look.background], ['SECTION', 'rgb(255, 255, 255)'], `${key} at ${width}`)
      assert.ok(look.radius >= 12, `${key} at ${width}: radius ${look.radius}`)
      const heading = section.locator('> h2')
      assert.equal((await heading.innerText()).trim(), title, key)
      assert.equal(await heading.locator('i[class*="fa-"]').count(), 1, key)
    }
  }
})

test('payments tab: the active subscription and the contribution, else the two information blocks', async () => {
  const cases = [
    [{ subscription_info: { id: 2, subscription_type: 'Золотая', end_date: '2025-03-07' }, total_spent_amount: 19700 },
      'Ты владеешь подпиской Золотая до 07.03.25', 'Ты задонатил(а) в Норвалис 197 рублей'],
    [{ subscription_info: null, total_spent_amount: 150050 }, null, 'Ты задонатил(а) в Норвалис 1500.5 рублей'],
    [{ subscription_info: {}, total_spent_amount: 0 }, null, null],
    [{ subscription_info: '', total_spent_amount: undefined }, null, null],
  ]
  let page
  for (const [user, subscriptionLine, contributionLine] of cases) {
    await world.fixture.control('user', { user })
    page = await profile(page)
    await tabButton(page, 'Платежи и подписки').click()
    const payments = panel(page, 'payments')
    await payments.getByText('Твои текущие подписки и платежи').waitFor()
    // The account read has arrived once the contribution or its stand-in shows what the record says.
    if (subscriptionLine) {
      assert.equal(await payments.getByTestId('payments-subscription-line').innerText(), subscriptionLine)
      assert.equal(await payments.getByText('Активная подписка').count(), 1)
    } else {
      await payments.getByText('Ты ещё не владеешь подпиской.').waitFor()
      await payments.getByText('Она нужна тем, кто хочет пользоваться удобными функциями или поддержать быстрое развитие Норвалиса').waitFor()
      assert.equal(await payments.getByTestId('payments-subscription').count(), 0)
    }
    if (contributionLine) {
      assert.equal(await payments.getByTestId('payments-contribution-line').innerText(), contributionLine)
      assert.equal(await payments.getByTestId('payments-no-contribution').count(), 0)
    } else {
      const link = payments.getByRole('link', { name: 'здесь' })
      assert.equal(await link.getAttribute('href'), `${FRONT}/subscription/support-us`)
      assert.equal(await link.getAttribute('target'), null)
      assert.equal(await payments.getByTestId('payments-contribution').count(), 0)
    }
    await payments.getByText('Поддержи Норвалис на общую сумму более 3000 рублей и получи пожизненный Золотой статус, который виден всем').waitFor()
  }
})

test('referral tab: the list asked for at open on any tab, its cells, an empty list; the invitation link copied or refused', async () => {
  await world.fixture.control('user', { user: { nickname: 'a&b #1' } })
  await world.fixture.control('referrals', {
    rows: [
      { nickname: 'first', is_activated: false, has_account: true, registration_date: '2025-01-02', current_subscription: null, total_spent: 0 },
      { nickname: 'second', is_activated: true, has_account: false, registration_date: '02.02.2025', current_subscription: 'Золотая', total_spent: 197.5 },
    ],
  })
  const page = await profile()
  // The platforms tab shows; the referral list was still asked for, once, with the token.
  assert.equal(await panel(page, 'referral').isVisible(), false)
  await until(() => sent(REFERRALS).length === 1, 'the referral read')
  assert.equal(sent(REFERRALS)[0].method, 'PATCH')
  assert.equal(sent(REFERRALS)[0].headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)

  await tabButton(page, 'Реферальная программа').click()
  const referral = panel(page, 'referral')
  await referral.getByText('Делай Норвалис популярным и заработай!').waitFor()
  const table = referral.getByTestId('referral-table')
  assert.deepEqual(await table.locator('thead th').allInnerTexts(),
    ['Никнэйм', 'Активирован', 'Подключил платформы', 'Регистрация', 'Текущая подписка', 'Потрачено руб'])
  await table.getByText('second').waitFor()
  assert.deepEqual(await table.locator('tbody tr').evaluateAll(rows => rows.map(r => [...r.cells].map(c => c.innerText.trim()))), [
    ['first', 'Нет', 'Да', '2025-01-02', 'Бесплатная', '0'],
    ['second', 'Да', 'Нет', '02.02.2025', 'Золотая', '197.5'],
  ])
  assert.deepEqual(await table.locator('tbody .p-badge').evaluateAll(list => list.map(b => b.classList.contains('p-badge-success'))),
    [false, true, true, false])
  await referral.getByTestId('referral-manual').getByText('a&b #1').waitFor()
  assert.equal(await referral.getByTestId('referral-manual').innerText(),
    'Приглашённый на этапе регистрации должен ввести твой никнейм: a&b #1 в поле: "Кто тебя привёл"')

  const alerts = []
  page.on('dialog', async (d) => { alerts.push(d.message()); await d.accept() })
  await referral.getByRole('button', { name: 'ссылкой' }).click()
  await until(() => alerts.length === 1, 'the alert')
  assert.deepEqual(alerts, ['Ссылка скопирована в буфер обмена'])
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${FRONT}/welcome?ref=a%26b%20%231`)

  // A refused write is only logged.
  await page.evaluate(() => { navigator.clipboard.writeText = () => Promise.reject(new Error('refused')) })
  await referral.getByRole('button', { name: 'ссылкой' }).click()
  await until(() => world.consoleLines.some(l => l.type === 'error' && l.text.startsWith('Не удалось скопировать ссылку: ')), 'the log line')
  assert.equal(alerts.length, 1)

  // An empty list: the header and no rows; an empty nickname still makes a link.
  await world.fixture.control('user', { user: { nickname: '' } })
  await world.fixture.control('referrals', { rows: [] })
  const empty = await profile()
  await until(() => sent(REFERRALS).length === 2, 'the second referral read')
  await tabButton(empty, 'Реферальная программа').click()
  const emptyTable = panel(empty, 'referral').getByTestId('referral-table')
  await emptyTable.locator('thead th').first().waitFor()
  assert.deepEqual(await emptyTable.locator('tbody tr').evaluateAll(rows => rows.map(r => r.innerText.trim())), [''])
  empty.on('dialog', d => d.accept())
  await panel(empty, 'referral').getByRole('button', { name: 'ссылкой' }).click()
  await until(async () => (await empty.evaluate(() => navigator.clipboard.readText())) === `${FRONT}/welcome?ref=`, 'the empty link')
})

// A nickname is one word of any length: the short table wraps it, the long
// one (a line a row) cuts it and shows the whole of it on hover.
test('referral table: a long nickname is wrapped in a short table, and its whole text is on hover in a long one', async () => {
  const long = `player_${'x'.repeat(120)}_end`
  const row = nickname => ({ nickname, is_activated: true, has_account: true, registration_date: '2025-01-02', current_subscription: null, total_spent: 0 })
  for (const [count, virtual] of [[2, false], [60, true]]) {
    await suite.reset()
    await world.fixture.control('referrals', { rows: [row(long), ...Array.from({ length: count - 1 }, (_, i) => row(`p${i}`))] })
    const page = await profile()
    await tabButton(page, 'Реферальная программа').click()
    const table = panel(page, 'referral').getByTestId('referral-table')
    const cell = table.getByTestId('referral-nickname').first()
    await cell.waitFor()
    assert.equal(await table.getAttribute('data-virtual'), virtual ? 'true' : null)
    assert.equal(await cell.getAttribute('title'), long)
    const fit = await cell.evaluate((el) => {
      const td = el.closest('td')
      const box = el.closest('[data-testid="referral-table"]')
      return { cut: td.scrollWidth > td.clientWidth, lines: el.getClientRects().length, wide: box.scrollWidth > box.clientWidth + 1 }
    })
    if (virtual) assert.equal(fit.cut, true, 'a line a row: the name is cut')
    else assert.deepEqual([fit.cut, fit.wide, fit.lines > 1], [false, false, true], 'the whole name, wrapped')
  }
})
