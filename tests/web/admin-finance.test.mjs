// The moderator finance and referral pages in Chromium against the built
// client: payments and subscriptions with their status filters, the tariff
// cards, the referral records and the global configuration in each of its
// states; money in roubles as sent, user text as text.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { adminLists } from './lib/admin.mjs'

const suite = pageSuite()
const { world } = suite
const lists = adminLists(world)

const NBSP = '\u00a0'
const XSS = '<img src=x onerror=alert(1)>'
const reply = (path, body) => world.fixture.control('admin/reply', { path, body })
const names = async page => ({
  title: await page.title(),
  header: await page.locator('.page-header-title').innerText(),
  description: await page.locator('.page-header-description').innerText(),
})
const listNames = async page => ({
  ...await names(page),
  placeholder: await page.locator('[data-testid=list-search]').getAttribute('placeholder'),
  columns: await page.locator('[data-testid=list-table] thead th').allInnerTexts(),
})
const rowsPerPage = page => lists.rowsPerPage(page)
// Each row's cells as text, with the first cell's link and every badge's tone.
const cells = page => page.locator('[data-testid=list-table] tbody tr').evaluateAll(trs => trs.map(tr => [...tr.querySelectorAll('td')].map((td) => {
  const badge = td.querySelector('.badge')
  const link = td.querySelector('a')
  const text = td.textContent.trim()
  if (badge) return `${text}:${badge.className.replace('badge badge-', '')}`
  return link ? `${text}→${link.getAttribute('href')}` : text
})))

// A one-read page, opened without waiting for its read.
async function onePage(address) {
  const page = await world.page({ context: { timezoneId: 'Europe/Moscow' } })
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}${address}`, { waitUntil: 'domcontentloaded' })
  await page.locator('[data-testid=admin-frame]').waitFor()
  return page
}

test('payments: names, every cell and tone, user text as text, the status filter with search and paging', async () => {
  const page = await lists.openList('/user/admin/payments', 'payments/')
  assert.match(lists.reads('payments/')[0].query, /^\?page=1&page_size=50&_=\d+$/)
  assert.deepEqual(await listNames(page), {
    title: 'Платежи • Панель Модера | Норвалис', header: 'Платежи', description: 'Все Payment — фильтр по статусу и юзеру',
    placeholder: 'Поиск: nickname, payment_id, rebill_id',
    columns: ['Юзер', 'Сумма', 'Статус', 'Подписка', 'Payment ID', 'Rebill ID', 'Дата'],
  })
  assert.deepEqual(await rowsPerPage(page), ['20', '50', '100', '200'])
  assert.deepEqual(await cells(page), [
    ['@ivan→/user/admin/users/10', '197 ₽', 'confirmed:success', 'Золото (месяц)', '7001', 'rb-7001', '14.12.2026, 16:46:03'],
    ['@olga→/user/admin/users/11', `1${NBSP}997 ₽`, 'pending:warn', 'Золото (год)', '7002', '—', '14.12.2026, 10:00:00'],
    [`@${XSS}→/user/admin/users/12`, '47 ₽', 'failed:danger', XSS, '—', '—', '—'],
    ['@petr→/user/admin/users/13', '0 ₽', 'rejected:danger', 'Серебро (месяц)', '7004', '—', '—'],
    ['@anna→/user/admin/users/14', '1500.00 ₽', 'refunded:danger', 'Навсегда', '7005', 'rb-7005', '01.12.2026, 09:30:00'],
  ])
  assert.equal(await page.locator('[data-testid=list-table] tbody img').count(), 0)
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 5')

  // The empty choice reads as itself, at start and when chosen again.
  const shown = () => page.locator('[data-testid=filter-status] .p-dropdown-label').innerText()
  assert.equal(await shown(), 'Любой статус')
  await page.locator('[data-testid=filter-status]').click()
  assert.deepEqual(await page.locator('.p-dropdown-item').allInnerTexts(), ['Любой статус', 'confirmed', 'pending', 'failed', 'rejected'])
  await page.keyboard.press('Escape')

  // 150 rows, so there is a third page.
  await world.fixture.control('admin/rows', {
    path: 'payments/',
    rows: Array.from({ length: 150 }, (_, i) => ({ id: i + 1, user_id: i + 1, user_nickname: `abc${i}`, amount: 47, status: 'failed' })),
  })
  const search = () => page.locator('[data-testid=list-search]').fill('abc')
  assert.match(await lists.readAfter(page, 'payments/', search), /^\?page=1&page_size=50&search=abc&_=\d+$/)
  assert.match(await lists.readAfter(page, 'payments/', () => lists.choose(page, 'filter-status', 'failed')),
    /^\?page=1&page_size=50&search=abc&status=failed&_=\d+$/)
  assert.match(await lists.readAfter(page, 'payments/', () => page.locator('.p-paginator-page', { hasText: /^2$/ }).click()),
    /^\?page=2&page_size=50&search=abc&status=failed&_=\d+$/)
  assert.match(await lists.readAfter(page, 'payments/', () => page.locator('.p-paginator-page', { hasText: /^3$/ }).click()),
    /^\?page=3&page_size=50&search=abc&status=failed&_=\d+$/)
  assert.match(await lists.readAfter(page, 'payments/', () => lists.choose(page, 'filter-status', 'pending')),
    /^\?page=1&page_size=50&search=abc&status=pending&_=\d+$/)
  assert.match(await lists.readAfter(page, 'payments/', () => lists.choose(page, 'filter-status', 'Любой статус')),
    /^\?page=1&page_size=50&search=abc&_=\d+$/)
  assert.equal(await page.locator('.p-paginator-page.p-highlight').innerText(), '1')
  assert.equal(await shown(), 'Любой статус')
})

test('subscriptions: names, prices, dates and badges, "Неактивные" and the rows per page', async () => {
  const page = await lists.openList('/user/admin/subscriptions', 'subscriptions/')
  assert.deepEqual(await listNames(page), {
    title: 'Подписки • Панель Модера | Норвалис', header: 'Подписки', description: 'UserSubscription — кто что купил, когда заканчивается',
    placeholder: 'Поиск по nickname', columns: ['Юзер', 'Тип', 'Цена', 'Начало', 'Конец', 'Статус'],
  })
  assert.deepEqual(await rowsPerPage(page), ['20', '50', '100'])
  const rows = [
    ['@ivan→/user/admin/users/10', 'Золото (месяц)', '197 ₽', '14.12.2026', '14.01.2027', 'active:success'],
    ['@olga→/user/admin/users/11', 'Навсегда', `2${NBSP}997 ₽`, '10.01.2026', '—', 'inactive:muted'],
    [`@${XSS}→/user/admin/users/12`, 'Серебро (год)', '0 ₽', '—', '01.06.2026', 'inactive:muted'],
  ]
  assert.deepEqual(await cells(page), rows)
  assert.equal(await page.locator('[data-testid=filter-status] .p-dropdown-label').innerText(), 'Все')
  await page.locator('[data-testid=filter-status]').click()
  assert.deepEqual(await page.locator('.p-dropdown-item').allInnerTexts(), ['Все', 'Активные', 'Неактивные'])
  await page.keyboard.press('Escape')
  assert.match(await lists.readAfter(page, 'subscriptions/', () => lists.choose(page, 'filter-status', 'Неактивные')),
    /^\?page=1&page_size=50&status=inactive&_=\d+$/)
  await until(async () => (await cells(page)).length === 2, 'the inactive rows')
  assert.deepEqual(await cells(page), rows.slice(1))
})

test('tariffs: the loading line, the cards, an empty list and a failed read', async () => {
  await world.fixture.control('delay', { path: '/api/admin/subscription-types/', hold: true })
  let page = await onePage('/user/admin/subscription-types')
  await page.getByText('Загружаем…', { exact: true }).waitFor()
  assert.deepEqual(await names(page), { title: 'Типы подписок • Панель Модера | Норвалис', header: 'Типы подписок', description: 'SubscriptionType — справочник тарифов' })
  assert.equal(await page.locator('.main-card .head').innerText(), 'Тарифы')
  assert.equal(await page.locator('[data-testid=tariff-card], [data-testid=tariffs-empty]').count(), 0)
  await world.fixture.control('release', { path: '/api/admin/subscription-types/' })
  await page.locator('[data-testid=tariff-card]').first().waitFor()
  assert.match(world.fixture.state.requests.find(r => r.path === '/api/admin/subscription-types/').query, /^\?_=\d+$/)
  assert.deepEqual(await page.locator('[data-testid=tariff-card]').evaluateAll(cs => cs.map(c => [...c.children].map(s => s.textContent))), [
    ['Золото (месяц)', '197 ₽', 'за 1 месяц', '1 активных подписок'],
    ['Золото (год)', `1${NBSP}997 ₽`, 'за 365', `1${NBSP}204 активных подписок`],
    [XSS, `2${NBSP}997 ₽`, 'за всё время', '0 активных подписок'],
  ])
  assert.equal(await page.locator('[data-testid=tariffs-empty], [data-testid=tariffs-loading], .main-card img').count(), 0)
  await page.close()

  for (const [arrange, shown, hidden] of [
    [() => reply('subscription-types/', []), 'tariffs-empty', 'tariffs-failed'],
    [() => world.fixture.control('fail', { path: '/api/admin/subscription-types/', status: 500, times: 2 }), 'tariffs-failed', 'tariffs-empty'],
  ]) {
    await suite.reset()
    await arrange()
    page = await onePage('/user/admin/subscription-types')
    try {
      await page.locator(`[data-testid=${shown}]`).waitFor()
      assert.equal(await page.locator(`[data-testid=${shown}]`).innerText(), shown === 'tariffs-empty' ? 'Тарифы не настроены' : 'Не удалось загрузить')
      assert.equal(await page.locator(`[data-testid=${hidden}], [data-testid=tariff-card]`).count(), 0, shown)
      assert.equal(await page.locator('.main-card .head').innerText(), 'Тарифы')
      assert.equal(suite.requests(r => r.path === '/api/admin/subscription-types/').length, shown === 'tariffs-failed' ? 2 : 1)
    } finally {
      await page.close()
    }
  }
})

test('referral records: names, cards as sent, discounts in the locale, missing money, a card search', async () => {
  const page = await lists.openList('/user/admin/affiliates', 'affiliates/')
  assert.deepEqual(await listNames(page), {
    title: 'Рефералка • Панель Модера | Норвалис', header: 'Реферальная система',
    description: 'AffiliateInfo: реквизиты для выплат, выводы, личные скидки', placeholder: 'Поиск по nickname или номеру карты',
    columns: ['Юзер', 'Карта', 'Личная скидка', 'Привёл', 'К выводу', 'Выведено всего', 'Кол-во выплат'],
  })
  assert.equal(await page.locator('[data-testid=filter-status], .admin-list-search .p-dropdown').count(), 0)
  assert.deepEqual(await rowsPerPage(page), ['20', '50', '100'])
  assert.deepEqual(await cells(page), [
    ['@ivan→/user/admin/users/10', '4276 **** **** 1234', '12,5%', '3', `1${NBSP}500 ₽`, `12${NBSP}000 ₽`, '4'],
    [`@${XSS}→/user/admin/users/11`, '', '0%', '0', '0 ₽', '0 ₽', '0'],
    ['@petr→/user/admin/users/12', '', '10%', `1${NBSP}250`, '99.90 ₽', '0 ₽', '0'],
  ])
  assert.match(await lists.readAfter(page, 'affiliates/', () => page.locator('[data-testid=list-search]').fill('4276')),
    /^\?page=1&page_size=50&search=4276&_=\d+$/)
  await until(async () => (await cells(page)).length === 1, 'the found record')
})

test('global configuration: the rates as sent, each empty or failed state, the note in every state', async () => {
  const state = page => page.locator('[data-testid=config-loading], [data-testid=config-failed], [data-testid=config-missing], [data-testid=config-rates]')
    .evaluateAll(els => els.map(e => e.innerText.replace(/\s+/g, ' ').trim()))
  const note = 'Редактирование появится позже (PATCH endpoint уже зарезервирован за этой страницей).'

  await world.fixture.control('delay', { path: '/api/admin/norvalis-config/', hold: true })
  let page = await onePage('/user/admin/norvalis-config')
  await page.locator('[data-testid=config-loading]').waitFor()
  assert.deepEqual(await names(page), { title: 'Глобальный конфиг • Панель Модера | Норвалис', header: 'Глобальный конфиг', description: 'NorvalisConfig — общие настройки рефералки' })
  assert.deepEqual(await state(page), ['Загружаем…'])
  assert.equal(await page.locator('[data-testid=config-note]').innerText(), note)
  assert.equal(await page.locator('.main-card .head').innerText(), 'Реферальная система')
  await world.fixture.control('release', { path: '/api/admin/norvalis-config/' })
  await page.locator('[data-testid=config-rates]').waitFor()
  assert.deepEqual(await state(page), ['Глобальный процент рефералки 12.5% Глобальная скидка для приведённого 10%'])
  assert.match(world.fixture.state.requests.find(r => r.path === '/api/admin/norvalis-config/').query, /^\?_=\d+$/)
  await page.close()

  for (const [arrange, shown] of [
    [() => reply('norvalis-config/', {}), 'NorvalisConfig ещё не создан'],
    [() => reply('norvalis-config/', { global_affiliate_percent: 12.5, global_affiliate_discount: 10 }), 'NorvalisConfig ещё не создан'],
    [() => world.fixture.control('fail', { path: '/api/admin/norvalis-config/', status: 500, times: 2 }), 'Не удалось загрузить'],
    [() => reply('norvalis-config/', { id: 3, global_affiliate_discount: '7.50' }), 'Глобальный процент рефералки % Глобальная скидка для приведённого 7.50%'],
  ]) {
    await suite.reset()
    await arrange()
    page = await onePage('/user/admin/norvalis-config')
    try {
      await page.waitForFunction(() => !document.querySelector('[data-testid=config-loading]') && document.querySelector('[data-testid=config-note]'))
      assert.deepEqual(await state(page), [shown])
      assert.equal(await page.locator('[data-testid=config-note]').innerText(), note)
    } finally {
      await page.close()
    }
  }
})

test('search boxes: the referral list\'s is 600 px wide, the payments\' 500 px', async () => {
  for (const [address, path, width] of [['/user/admin/affiliates', 'affiliates/', '600px'], ['/user/admin/payments', 'payments/', '500px']]) {
    const page = await lists.openList(address, path)
    assert.equal(await page.locator('.admin-list-search-box').evaluate(e => getComputedStyle(e).maxWidth), width, address)
    await page.close()
  }
})
