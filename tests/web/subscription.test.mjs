// The plans page, the payment start, the confirmation page on a paused clock
// and the support-us page, in Chromium against the fixture backend.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, until, recordWindowOpens, windowsOpened } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

let tipPage
const suite = pageSuite({ settings: (url) => { tipPage = `${url}/__payment/page?tip=1`; return { tipPageUrl: tipPage } } })
const { world } = suite

const INITIATE = '/api/account/initiate-payment/'
const CHECK = '/api/account/check-payment/'
const FAILED = 'Не удалось инициировать платёж. Попробуй позже.'
const sent = path => suite.sent(null, path)
const card = (page, plan) => page.locator(`[data-testid="plan-card"][data-plan="${plan}"]`)
const text = locator => locator.evaluate(e => e.textContent)

// A tab of its own; `signedIn` seeds the regular account's session. Every
// window.open is noted in the tab's session storage, which outlives page
// loads, and opens nothing (the tip link's window is a real one).
async function tab({ signedIn = false } = {}) {
  const page = await world.page()
  if (signedIn) await seedSession(page, world.fixture.state.tokens.regular)
  await recordWindowOpens(page)
  return page
}
const opened = windowsOpened

// `userId`: waits until the layout's check has put that account id into the user store.
async function plans(page, { userId } = {}) {
  await page.goto(`${world.web.url}/subscription`, { waitUntil: 'domcontentloaded' })
  await page.getByTestId('subscription-page').waitFor()
  if (userId !== undefined) {
    await page.waitForFunction(id => JSON.parse(localStorage.getItem('user') ?? '{}').user?.user_id === id, userId)
  }
}

test('plans for a visitor: prices by period, savings, the lifetime offer; any buy button leads to sign-in and sends nothing', async () => {
  const page = await tab()
  await plans(page)
  assert.equal(await page.title(), 'Оформи подписку на Норвалис | Норвалис')
  assert.equal(await page.getAttribute('meta[name="description"]', 'content'),
    'Подписка на Норвалис — без рекламы, ранний доступ к новым функциям, поддержка проекта.')
  assert.equal(await text(page.getByTestId('sub-heading')), ' выбери свою подписку')
  assert.equal(await page.locator('[data-layout="default"] .left-bar-wrapper').count(), 0)

  const price = plan => card(page, plan).getByTestId('plan-price').evaluate(e => [...e.children].map(c => c.textContent))
  const line = plan => card(page, plan).getByTestId('plan-period-line').innerText()
  assert.deepEqual(await price('gold'), ['1997', '₽', '/год'])
  assert.equal(await line('gold'), 'экономия −16% против месячной')
  assert.deepEqual(await price('silver'), ['497', '₽', '/год'])
  assert.equal(await line('silver'), 'экономия −12% против месячной')
  assert.equal(await page.getByTestId('yearly-tag').innerText(), '−16%')
  assert.equal(await page.locator('[data-period="yearly"]').getAttribute('aria-pressed'), 'true')
  assert.match(await card(page, 'free').innerText(), /0\s*₽[\s\S]*всегда[\s\S]*У тебя сейчас/)
  assert.equal(await page.getByTestId('lifetime-price').innerText(), '2997 ₽')

  await page.locator('[data-period="monthly"]').click()
  assert.deepEqual(await price('gold'), ['197', '₽', '/мес'])
  assert.equal(await line('gold'), '166₽/мес при годовой')
  assert.deepEqual(await price('silver'), ['47', '₽', '/мес'])
  assert.equal(await line('silver'), '41₽/мес при годовой')
  // The tag always shows the yearly saving, the lifetime price never moves.
  assert.equal(await page.getByTestId('yearly-tag').innerText(), '−16%')
  assert.equal(await page.getByTestId('lifetime-price').innerText(), '2997 ₽')

  // The donation block: the support-us page inside, the tip service outside.
  assert.equal(await page.getByRole('link', { name: 'Подробнее' }).getAttribute('href'), '/subscription/support-us')
  const tip = page.getByTestId('tip-link')
  assert.deepEqual([await tip.getAttribute('href'), await tip.getAttribute('target'), await tip.getAttribute('rel')],
    [tipPage, '_blank', 'noopener noreferrer'])

  for (const button of [card(page, 'gold').getByTestId('buy'), card(page, 'silver').getByTestId('buy'), page.getByTestId('buy-lifetime')]) {
    await plans(page)
    await button.click()
    await page.waitForURL(`${world.web.url}/account/auth?returnUrl=%2Fsubscription`)
  }
  assert.equal(sent(INITIATE).length, 0)
  assert.deepEqual(await opened(page), [])
})

test('plans signed in: each offer posts its amount and type with the token, opens the provider\'s page and moves to the confirmation', async () => {
  await world.fixture.control('user', { user: { user_id: 41, nickname: 'ivan petrov' } })
  const page = await tab({ signedIn: true })
  const offers = [
    ['gold', 'yearly', 1997, 2], ['gold', 'monthly', 197, 1],
    ['silver', 'yearly', 497, 4], ['silver', 'monthly', 47, 3], ['lifetime', 'yearly', 2997, 6],
  ]
  for (const [n, [plan, period, amount, type]] of offers.entries()) {
    await plans(page, { userId: 41 })
    if (n === 0) {
      await page.getByText('Ivan Petrov,').waitFor()
      assert.equal(await text(page.getByTestId('sub-heading')), 'Ivan Petrov,  выбери свою подписку')
    }
    if (period === 'monthly') await page.locator('[data-period="monthly"]').click()
    await (plan === 'lifetime' ? page.getByTestId('buy-lifetime') : card(page, plan).getByTestId('buy')).click()
    const id = `pay-${n + 1}`
    await page.waitForURL(`${world.web.url}/subscription/confirmation?paymentId=${id}`)
    await page.getByText(`Ожидаем оплаты ${id}`).waitFor()
    const request = sent(INITIATE).at(-1)
    assert.deepEqual(request.body, { user_id: 41, amount, subscription_id: type }, `${plan} ${period}`)
    assert.equal(request.headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)
    assert.deepEqual((await opened(page)).at(-1), [`${world.fixture.url}/__payment/page?id=${id}`, '_blank', 'noopener'])
  }
  assert.equal(sent(INITIATE).length, 5)
  // An id that is not address-safe travels encoded and is read back whole.
  await world.fixture.control('payment', { initiation: { Success: true, PaymentURL: `${world.fixture.url}/__payment/page`, PaymentId: 'a&b #1' } })
  await plans(page, { userId: 41 })
  await card(page, 'gold').getByTestId('buy').click()
  await page.waitForURL(`${world.web.url}/subscription/confirmation?paymentId=a%26b%20%231`)
  assert.equal(await text(page.getByTestId('confirm-heading')), 'Ожидаем оплаты a&b #1')
})

test('plans signed in: a record still loading, the failed starts, the busy buttons', async () => {
  await world.fixture.control('user', { user: { user_id: '' } })
  const page = await tab({ signedIn: true })
  await plans(page, { userId: '' })
  await card(page, 'gold').getByTestId('buy').click()
  assert.equal(await page.getByTestId('payment-error').innerText(), 'Профиль ещё загружается, подожди секунду…')
  assert.equal(sent(INITIATE).length, 0)

  await world.fixture.control('user', { user: { user_id: 1 } })
  const failures = [
    () => world.fixture.control('fail', { path: INITIATE, status: 500, times: 1 }),
    () => world.fixture.control('fail', { path: INITIATE, status: 401, times: 1 }),
    () => world.fixture.control('payment', { initiation: { Success: true, PaymentURL: '', PaymentId: 'x' } }),
    () => world.fixture.control('payment', { initiation: { Success: true, PaymentURL: 'javascript:alert(1)', PaymentId: 'x' } }),
  ]
  for (const [n, arrange] of failures.entries()) {
    await arrange()
    await plans(page, { userId: 1 })
    await card(page, 'silver').getByTestId('buy').click()
    await until(() => sent(INITIATE).length === n + 1, 'the start')
    await page.getByText(FAILED).waitFor()
    assert.equal(new URL(page.url()).pathname, '/subscription')
  }
  assert.deepEqual(await opened(page), [])
  // The 401 ended nothing: the session is still held.
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('auth')).accessToken), world.fixture.state.tokens.regular)

  await suite.reset()
  await world.fixture.control('delay', { path: INITIATE, hold: true })
  await plans(page, { userId: 1 })
  await page.getByTestId('buy-lifetime').click()
  const buttons = page.locator('[data-testid="buy"], [data-testid="buy-lifetime"]')
  await until(async () => (await buttons.evaluateAll(list => list.filter(b => b.disabled).length)) === 3, 'three disabled buttons')
  assert.deepEqual(await buttons.evaluateAll(list => list.map(b => [getComputedStyle(b).opacity, getComputedStyle(b).cursor])),
    [['0.6', 'wait'], ['0.6', 'wait'], ['0.6', 'wait']])
  await world.fixture.control('release', { path: INITIATE })
  await page.waitForURL(/\/subscription\/confirmation\?paymentId=pay-1$/)
})

// The confirmation page on a clock that moves only when told; its interval
// starts when the page mounts, at the paused time.
async function confirmation(query, { checks = [] } = {}) {
  await world.fixture.control('payment', { checks })
  const page = await tab({ signedIn: true })
  await page.clock.install({ time: new Date('2026-12-16T10:00:00Z') })
  await page.clock.pauseAt(new Date('2026-12-16T10:00:01Z'))
  await open(page, world.web.url, `/subscription/confirmation${query}`)
  await page.getByTestId('confirmation-page').waitFor()
  return page
}

test('confirmation: five checks 20 s apart, then the button; a sixth check only when pressed; success leads to the dashboard', async () => {
  const page = await confirmation('?paymentId=p-77')
  assert.equal(await page.title(), 'Подтверждение платежа | Норвалис')
  assert.equal(await text(page.getByTestId('confirm-heading')), 'Ожидаем оплаты p-77')
  await page.getByText('В новой вкладке браузера должна появится форма платежа').waitFor()
  await page.getByTestId('confirm-spinner').waitFor()
  await page.clock.runFor(19_000)
  await page.waitForTimeout(100)
  assert.equal(sent(CHECK).length, 0, 'no check before 20 s')
  for (const n of [1, 2, 3, 4, 5]) {
    await page.clock.runFor(n === 1 ? 1_000 : 20_000)
    await until(() => sent(CHECK).length === n, `check ${n}`)
    assert.equal(await page.getByTestId('confirmation-page').getAttribute('data-view'), 'polling')
  }
  assert.deepEqual(sent(CHECK)[0].body, { paymentId: 'p-77' })
  assert.equal(sent(CHECK)[0].headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)
  await page.clock.runFor(20_000)
  const paid = page.getByRole('button', { name: 'Я оплатил(а)' })
  await paid.waitFor()
  assert.equal(await page.getByTestId('confirm-spinner').count(), 0)
  await page.clock.runFor(120_000)
  await page.waitForTimeout(100)
  assert.equal(sent(CHECK).length, 5, 'no sixth check by itself')
  await paid.click()
  await until(() => sent(CHECK).length === 6, 'the pressed check')
  await page.waitForTimeout(100)
  assert.equal(await paid.isVisible(), true, 'a Waiting answer keeps the button')

  await world.fixture.control('payment', { checks: [{ Success: true }] })
  await paid.click()
  await page.getByText('Успешный успех!').waitFor()
  await page.getByText('Мы получили платёж').waitFor()
  // The dashboard's own timers need the clock running.
  await page.clock.resume()
  await page.getByRole('link', { name: 'Вернутся в панель' }).click()
  await waitForPath(page, '/user/dashboard')
})

test('confirmation: Waiting with Success still waits; a refusal or a server error shows the failure without its detail; no id', async () => {
  let page = await confirmation('?paymentId=p-1', { checks: [{ Waiting: true, Success: true }, { Success: false, Error: 'Отклонён' }] })
  await page.clock.runFor(20_000)
  await until(() => sent(CHECK).length === 1, 'the first check')
  await page.waitForTimeout(100)
  assert.equal(await page.getByTestId('confirmation-page').getAttribute('data-view'), 'polling')
  await page.clock.runFor(20_000)
  await page.getByText('Произошла ошибка').waitFor()
  await page.getByText('Не удалось подтвердить, что это платёж успешно завершён').waitFor()
  assert.equal(await page.getByText('Отклонён').count(), 0)
  assert.equal(await page.getByRole('link', { name: 'Попробовать ещё раз' }).getAttribute('href'), '/subscription')
  await page.clock.runFor(100_000)
  await page.waitForTimeout(100)
  assert.equal(sent(CHECK).length, 2, 'a verdict stops the checks')

  await suite.reset()
  await world.fixture.control('fail', { path: CHECK, status: 500, times: 1 })
  page = await confirmation('')
  assert.equal(await text(page.getByTestId('confirm-heading')), 'Ожидаем оплаты ')
  await page.clock.runFor(20_000)
  await page.getByText('Произошла ошибка').waitFor()
  assert.deepEqual(sent(CHECK).map(r => r.body), [{}])
  assert.ok(world.consoleLines.some(l => l.type === 'error' && l.text.startsWith('Ошибка при проверке платежа:')))
})

test('support-us: the name in the heading, the four goals, the tip service in a new window, no request', async () => {
  await world.fixture.control('user', { user: { nickname: '', name: 'ivan' } })
  const page = await tab({ signedIn: true })
  await open(page, world.web.url, '/subscription/support-us')
  await page.getByText('Ivan,').waitFor()
  assert.equal(await page.title(), 'Поддержи Норвалис | Норвалис')
  assert.equal(await page.getAttribute('meta[name="description"]', 'content'),
    'Поддержи проект Норвалис — донат идёт в развитие, серверы и новые функции.')
  assert.equal(await text(page.getByTestId('sub-heading')), 'Ivan,  поддержи Норвалис')
  assert.deepEqual(await page.getByTestId('support-goal').locator('h3').allInnerTexts(),
    ['Серверы и инфра', 'Новые функции', 'Безопасность', 'Команда'])
  assert.equal(await page.getByRole('link', { name: 'Посмотреть подписки' }).getAttribute('href'), '/subscription')
  const before = world.fixture.state.requests.length
  const [popup] = await Promise.all([page.context().waitForEvent('page'), page.getByTestId('tip-link').click()])
  await popup.waitForLoadState('domcontentloaded')
  assert.equal(popup.url(), tipPage)
  assert.equal(new URL(page.url()).pathname, '/subscription/support-us')
  // Only the tip page itself was fetched, and by the new window.
  assert.deepEqual(world.fixture.state.requests.slice(before).map(r => r.path), ['/__payment/page'])
  assert.deepEqual(world.fixture.state.requests.slice(0, before).filter(r => r.path.startsWith('/api/'))
    .map(r => `${r.method} ${r.path}`).filter(r => r !== 'GET /api/account/user/'), [])

  // A visitor: no name in front.
  const visitor = await tab()
  await open(visitor, world.web.url, '/subscription/support-us')
  await visitor.getByTestId('support-us-page').waitFor()
  assert.equal(await text(visitor.getByTestId('sub-heading')), ' поддержи Норвалис')
})

// Inside the desktop shell the provider's page goes to the default browser
// through the bridge, which answers whether the browser got it.
test('in the shell: a page the browser got leaves the usual wait; one it did not get is offered as a link, and the checks go on', async () => {
  for (const [name, answer, offered] of [['opened', null, false], ['not opened', 'the default browser could not open the page: Operation not supported', true]]) {
    await world.fixture.control('user', { user: { user_id: 41, nickname: 'ivan' } })
    const page = await world.page({ shell: true })
    await seedSession(page, world.fixture.state.tokens.regular)
    await page.addInitScript((failure) => {
      window.__shellEmulation.answers['plugin:opener|open_url'] = failure === null ? null : new Error(failure)
      window.open = () => { throw new Error('window.open inside the shell') }
    }, answer)
    await page.clock.install()
    await plans(page, { userId: 41 })
    await card(page, 'gold').getByTestId('buy').click()
    await page.waitForURL(/\/subscription\/confirmation\?paymentId=pay-\d+$/)
    const id = new URL(page.url()).searchParams.get('paymentId')
    const provider = `${world.fixture.url}/__payment/page?id=${id}`
    await page.getByTestId('confirm-heading').waitFor()
    assert.equal(await text(page.getByTestId('confirm-heading')), `Ожидаем оплаты ${id}`, name)
    const calls = await page.evaluate(() => window.__shellEmulation.calls.filter(c => c.cmd === 'plugin:opener|open_url'))
    assert.deepEqual(calls, [], `${name}: the confirmation page asks the shell nothing more`)
    if (offered) {
      assert.equal(await text(page.getByTestId('payment-page-unopened')),
        'Не получилось открыть форму платежа в браузере. Открой её по ссылке или скопируй адрес в браузер:')
      const link = page.getByTestId('payment-page-link')
      assert.equal(await link.getAttribute('href'), provider)
      assert.equal(await text(link), provider)
      assert.equal(await link.getAttribute('target'), '_blank')
      assert.equal(await page.getByText('В новой вкладке браузера должна появится форма платежа').count(), 0)
    } else {
      assert.equal(await page.getByTestId('payment-page-link').count(), 0, name)
      await page.getByText('В новой вкладке браузера должна появится форма платежа').waitFor()
    }
    // The checks keep their timer.
    const checks = sent(CHECK).length
    await page.clock.runFor(20_000)
    await until(() => sent(CHECK).length === checks + 1, `${name}: the first check`)
    await page.close()
  }
})

test('the pages without the left bar, sign-in, plans and confirmation, show the way back: one Tab stop by its name, and it leads back', async () => {
  const cases = [
    // [address, signed in, where the way back leads; a visitor's start is the sign-in page itself]
    ['/account/auth', false, null],
    ['/subscription', true, '/user/dashboard'],
    ['/subscription/confirmation?paymentId=pay-1', true, '/user/dashboard'],
  ]
  for (const [path, signedIn, home] of cases) {
    const page = await tab({ signedIn })
    await open(page, world.web.url, path)
    const back = page.getByRole('link', { name: 'На главную' })
    await back.waitFor()
    assert.ok(await back.isVisible(), path)
    const box = await back.boundingBox()
    assert.ok(box.x >= 0 && box.y >= 0 && box.y < 200, `${path}: at the top of the page, ${JSON.stringify(box)}`)
    // The keyboard meets the arrow once, as the link itself, and goes on past it.
    const onArrow = () => page.evaluate(() => document.activeElement?.closest('[data-testid="home-arrow"]') !== null)
    for (let presses = 0; !(await onArrow()); presses++) {
      assert.ok(presses < 10, `${path}: the arrow among the first stops`)
      await page.keyboard.press('Tab')
    }
    assert.ok(await back.evaluate(el => el === document.activeElement), `${path}: the stop is the named link`)
    await page.keyboard.press('Tab')
    assert.equal(await onArrow(), false, `${path}: one stop`)
    await page.keyboard.press('Shift+Tab')
    assert.ok(await back.evaluate(el => el === document.activeElement), `${path}: back on it`)
    if (home) {
      await page.keyboard.press('Enter')
      await waitForPath(page, home)
      await page.locator('[data-testid="left-bar"]').waitFor()
    }
    await page.close()
  }
})
