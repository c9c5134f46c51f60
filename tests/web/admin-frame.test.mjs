// The moderator panel's frame in Chromium against the built client: the
// sidebar and its groups, the page names, sign-out, the staff guard and the
// expired session.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, routeTo } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const tokens = () => world.fixture.state.tokens
const adminRequests = () => suite.requests(r => r.path.startsWith('/api/admin/'))

async function staffPage(path) {
  const page = await world.page()
  await seedSession(page, tokens().staff)
  await open(page, world.web.url, path)
  await page.locator('[data-testid=admin-sidebar]').waitFor()
  return page
}

// Moves inside the client, as a sidebar link does.
async function go(page, path) {
  await routeTo(page, path)
  await page.waitForFunction(p => location.pathname === p, path)
}

const sidebar = page => page.evaluate(() => {
  const groups = [...document.querySelectorAll('.admin-nav-group')]
  return {
    groups: groups.map(g => g.querySelector('.admin-nav-title').textContent.trim()),
    open: groups.filter(g => g.dataset.open === 'true').map(g => g.dataset.group),
    current: [...document.querySelectorAll('.admin-nav-item[data-current=true]')].map(a => a.textContent.trim()),
    icons: Object.fromEntries(groups.map(g => [g.dataset.group, g.querySelector('[data-testid=group-icon]').className])),
  }
})
const header = page => page.locator('.page-header-title').innerText()

test('staff on the dashboard: logo, the eight groups, the current entry, the way back, sign-out, version and title', async () => {
  const page = await staffPage('/user/admin/dashboard')
  const aside = page.locator('[data-testid=admin-sidebar]')
  assert.equal(await aside.locator('img').getAttribute('alt'), 'Норвалис')
  assert.equal(await aside.locator('.admin-sidebar-title').innerText(), 'Норвалис')
  assert.equal(await aside.locator('.admin-sidebar-subtitle').innerText(), 'Панель Модера')
  const state = await sidebar(page)
  assert.deepEqual(state.groups, ['Обзор', 'Пользователи', 'Контент', 'Таксономии', 'Парсинг', 'Финансы', 'Сообщество', 'Экосистема'])
  assert.deepEqual(state.open, ['overview'])
  assert.deepEqual(state.current, ['Дашборд'])
  assert.match(state.icons.overview, /fa-duotone fa-light fa-gauge-high/)
  assert.doesNotMatch(state.icons.users, /fa-duotone/)
  assert.equal(await aside.getByRole('link', { name: 'В Уголок Игрока' }).getAttribute('href'), '/user/dashboard')
  assert.equal(await aside.getByRole('button', { name: 'Выход' }).count(), 1)
  assert.equal(await aside.locator('.admin-sidebar-version').innerText(), 'v1.0.18')
  assert.equal(await page.title(), 'Дашборд • Панель Модера | Норвалис')
  assert.equal(await header(page), 'Дашборд')
  // The layout's own left bar gives way once its check has named the account staff.
  await page.waitForFunction(() => !document.querySelector('.left-bar-wrapper'))
  // The dashboard's five cards stand in the frame's column.
  assert.equal(await page.locator('.admin-page .admin-cards .p-card.main-card').count(), 5)
})

test('every fixed moderator address: its page title and header', async () => {
  const names = [
    ['dashboard', 'Дашборд'], ['cron', 'Cron-задачи'], ['tokens', 'Токены и интеграции'], ['notifications-test', 'Тест уведомлений'],
    ['users', 'Пользователи'], ['affiliates', 'Рефералка', 'Реферальная система'], ['norvalis-config', 'Глобальный конфиг'],
    ['games', null, 'Игры'], ['achievements', 'Достижения'], ['comments', 'Комментарии к ачивкам'], ['game-platforms', 'Платформы игр'],
    ['genres', 'Жанры'], ['themes', 'Темы'], ['perspectives', 'Перспективы'], ['visual-styles', 'Визуальные стили'],
    ['keywords', 'Ключевые слова'], ['franchises', 'Франшизы'], ['series', 'Серии игр'], ['engines', 'Игровые движки'],
    ['developers', 'Разработчики', 'Разработчики и издатели'], ['parsing', 'Парсинг'], ['subscriptions', 'Подписки'],
    ['payments', 'Платежи'], ['subscription-types', 'Типы подписок'], ['chat', 'Чаты'], ['friendships', 'Дружба'],
    ['ecosystem', 'Экосистема', 'Экосистема • Wait-листы'],
  ]
  assert.equal(names.length, 27)
  const page = await staffPage('/user/admin/dashboard')
  for (const [path, name, headerTitle = name] of names) {
    await go(page, `/user/admin/${path}`)
    const title = name ? `${name} • Панель Модера | Норвалис` : 'Список игр на портале Норвалис | Норвалис'
    await page.waitForFunction(t => document.title === t, title).catch(() => {})
    assert.equal(await page.title(), title, path)
    assert.equal(await header(page), headerTitle, path)
  }
})

test('the pages with a parameter: their stand-in names until their records load', async () => {
  // No account has this id: the page keeps its stand-in names.
  const page = await staffPage('/user/admin/users/999')
  assert.equal(await page.title(), 'Юзер • Панель Модера | Норвалис')
  assert.equal(await header(page), 'Юзер')
  await go(page, '/user/admin/chat/42')
  await page.waitForFunction(() => document.title === 'Тред чата • Панель Модера | Норвалис')
  assert.equal(await header(page), 'Тред #42')
  // A source the panel does not know keeps them; a known one is named at once.
  await go(page, '/user/admin/parsing/nothing')
  await page.waitForFunction(() => document.title === 'Источник • Парсинг | Норвалис')
  assert.equal(await header(page), 'Источник')
})

test('current entries and open groups by address', async () => {
  const cases = [
    ['/user/admin/users/17', ['Список юзеров'], ['users']],
    ['/user/admin/parsing/', ['Сводка по источникам'], ['parsing']],
    ['/user/admin/parsing/hltb', ['Сводка по источникам', 'HowLongToBeat'], ['parsing']],
    ['/user/admin/chat/42', ['Чаты'], ['community']],
    ['/user/admin/subscription-types', ['Типы подписок'], ['finance']],
  ]
  const page = await staffPage('/user/admin/dashboard')
  for (const [path, current, open] of cases) {
    await routeTo(page, path)
    await page.waitForFunction(p => location.pathname === p, path)
    const state = await sidebar(page)
    assert.deepEqual(state.current, current, path)
    assert.deepEqual(state.open, open, path)
    assert.match(state.icons[open[0]], /fa-duotone/, path)
  }
})

test('group headers: the current group stays open, others open as an accordion, a move leaves only the current one', async () => {
  const page = await staffPage('/user/admin/users')
  const headerOf = title => page.locator('.admin-nav-header', { hasText: title })
  await headerOf('Пользователи').click()
  assert.deepEqual((await sidebar(page)).open, ['users'])
  await headerOf('Финансы').click()
  assert.deepEqual((await sidebar(page)).open, ['users', 'finance'])
  await headerOf('Сообщество').click()
  assert.deepEqual((await sidebar(page)).open, ['users', 'community'])
  await page.locator('.admin-nav-item', { hasText: 'Чаты' }).click()
  await waitForPath(page, '/user/admin/chat')
  await page.waitForFunction(() => document.querySelector('.admin-nav-item.current')?.textContent.trim() === 'Чаты')
  assert.deepEqual((await sidebar(page)).open, ['community'])
})

test('"Выход" ends the session, every account store emptied, and replaces the page with the sign-in page', async () => {
  const page = await world.page()
  await seedSession(page, tokens().staff)
  await page.addInitScript(() => {
    if (sessionStorage.getItem('__friends')) return
    sessionStorage.setItem('__friends', '1')
    localStorage.setItem('friends-store', JSON.stringify({ friends: [{ friend_id: 9, nickname: 'old' }], incomingRequests: [], outgoingRequests: [], lastFetch: 1 }))
  })
  await open(page, world.web.url, '/user/admin/dashboard')
  await page.waitForFunction(() => !document.querySelector('.left-bar-wrapper'))
  await page.getByRole('button', { name: 'Выход' }).click()
  await waitForPath(page, '/account/auth')
  assert.equal(new URL(page.url()).search, '')
  const stored = await page.evaluate(() => Object.fromEntries(['auth', 'user', 'friends-store'].map(k => [k, JSON.parse(localStorage.getItem(k) ?? 'null')])))
  assert.deepEqual(stored.auth, { isAuthenticated: false, accessToken: null })
  assert.deepEqual(stored.user, { user: {} })
  assert.deepEqual(stored['friends-store']?.friends ?? [], [])
  await page.goBack()
  assert.equal(page.url(), 'about:blank', 'Back does not return to the panel')
})

test('a regular account on the user list lands on its dashboard, and no moderator request is sent', async () => {
  const page = await world.page()
  await seedSession(page, tokens().regular)
  await open(page, world.web.url, '/user/admin/users')
  await waitForPath(page, '/user/dashboard')
  assert.equal(await page.locator('[data-testid=admin-sidebar]').count(), 0)
  assert.deepEqual(adminRequests(), [])
})

test('a list read answered 401 clears both stores and replaces the page with the sign-in page', async () => {
  await world.fixture.control('fail', { path: '/api/admin/users/', status: 401, body: { detail: 'expired' } })
  const page = await world.page()
  await seedSession(page, tokens().staff)
  await open(page, world.web.url, '/user/admin/users')
  await waitForPath(page, '/account/auth')
  const stored = await page.evaluate(() => ['auth', 'user'].map(k => JSON.parse(localStorage.getItem(k) ?? 'null')))
  assert.deepEqual(stored, [{ isAuthenticated: false, accessToken: null }, { user: {} }])
  assert.equal(adminRequests().length, 1, 'a 401 is not sent again')
  await page.goBack()
  assert.equal(page.url(), 'about:blank')
})

test('the narrow frame begins under 768 px for the sidebar, the content and the header alike', async () => {
  for (const [width, narrow] of [[767, true], [768, false], [1024, false]]) {
    const page = await world.page({ context: { viewport: { width, height: 800 } } })
    await seedSession(page, tokens().staff)
    await open(page, world.web.url, '/user/admin/dashboard')
    await page.locator('[data-testid=admin-sidebar]').waitFor()
    const box = await page.evaluate(() => {
      const rect = s => document.querySelector(s).getBoundingClientRect()
      return {
        sidebar: getComputedStyle(document.querySelector('.admin-sidebar')).position,
        sidebarRight: rect('.admin-sidebar').right,
        content: rect('.admin-cards').left,
        header: rect('.page-header').left,
      }
    })
    if (narrow) {
      assert.equal(box.sidebar, 'static', `${width}`)
      assert.deepEqual([box.content < 20, box.header], [true, 0], `${width}: ${JSON.stringify(box)}`)
    } else {
      assert.equal(box.sidebar, 'fixed', `${width}`)
      assert.ok(box.content >= box.sidebarRight && box.header >= box.sidebarRight, `${width}: ${JSON.stringify(box)}`)
    }
  }
})
