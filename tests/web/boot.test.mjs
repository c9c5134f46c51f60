// Start-up, the route table, not-found and error pages, head defaults and the
// build check, in Chromium against the built client.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, until, routeTo } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const app = 'document.querySelector("#__nuxt").__vue_app__.config.globalProperties'

// One address per route, and the name the route must carry.
const routeTable = [
  ['/', 'index'], ['/welcome', 'welcome'], ['/about', 'about'], ['/news', 'news'], ['/guides', 'guides'],
  ['/players', 'players'], ['/activities', 'activities'], ['/communities', 'communities'],
  ['/team-search', 'team-search'], ['/communication', 'communication'], ['/genres-themes', 'genres-themes'],
  ['/404', '404'], ['/nothing/here', 'slug'],
  ['/account/auth', 'account-auth'], ['/auth/callback', 'auth-callback'], ['/subscription', 'subscription'],
  ['/subscription/support-us', 'subscription-support-us'], ['/subscription/confirmation', 'subscription-confirmation'],
  ['/games', 'games'], ['/games/7', 'games-id'], ['/games/7/about-the-game', 'games-id-about-the-game'],
  ['/games/7/content-and-news', 'games-id-content-and-news'], ['/games/7/walkthrough', 'games-id-walkthrough'],
  ['/games/7/community', 'games-id-community'], ['/games/7/community/coop', 'games-id-community-coop'],
  ['/games/7/community/talks', 'games-id-community-talks'], ['/games/7/community/events', 'games-id-community-events'],
  ['/games/7/community/topics', 'games-id-community-topics'],
  ['/games/7/community/tournaments', 'games-id-community-tournaments'],
  ['/games/7/my-progress', 'games-id-my-progress'], ['/games/7/my-notes', 'games-id-my-notes'],
  ['/games/7/achivements', 'games-id-achivements-slug'], ['/games/7/achivements/steam', 'games-id-achivements-slug'],
  ['/games/7/achivements/view', 'games-id-achivements-slug'],
  ['/games/7/achivements/view/15', 'games-id-achivements-view-achievementId'],
  ['/gamers/someone', 'gamers-nickname'],
  ['/user', 'user'], ['/user/dashboard', 'user-dashboard'], ['/user/library', 'user-library'],
  ['/user/profile', 'user-profile'], ['/user/gamerCard', 'user-gamerCard'], ['/user/friends', 'user-friends'],
  ['/user/notifications', 'user-notifications'], ['/user/messages', 'user-messages'],
  ['/user/messages/3', 'user-messages-threadId'],
  ...['dashboard', 'users', 'friendships', 'chat', 'payments', 'subscriptions', 'subscription-types', 'affiliates',
    'norvalis-config', 'tokens', 'cron', 'parsing', 'notifications-test', 'ecosystem', 'games', 'genres', 'themes',
    'visual-styles', 'perspectives', 'keywords', 'franchises', 'series', 'engines', 'developers', 'achievements',
    'comments', 'game-platforms'].map(p => [`/user/admin/${p}`, `user-admin-${p}`]),
  ['/user/admin/users/42', 'user-admin-users-id'], ['/user/admin/chat/5', 'user-admin-chat-id'],
  ['/user/admin/parsing/steam', 'user-admin-parsing-source'],
  ['/user/settings', 'slug'],
]

test('the route table: 73 named routes, and every address resolves to its route', async () => {
  const page = await world.page()
  await open(page, world.web.url, '/nothing/here')
  const { count, names, resolved } = await page.evaluate(([script, paths]) => {
    const router = eval(script).$router
    return {
      count: router.getRoutes().length,
      names: router.getRoutes().map(r => String(r.name)),
      resolved: paths.map(p => String(router.resolve(p).name)),
    }
  }, [app, routeTable.map(r => r[0])])
  assert.equal(count, 73)
  assert.equal(new Set(names).size, 73)
  assert.deepEqual(resolved, routeTable.map(r => r[1]))
  const layoutOff = await page.evaluate(s => eval(s).$router.getRoutes().filter(r => r.meta.layout === false).map(r => r.name).sort(), app)
  assert.deepEqual(layoutOff, ['index', 'slug'])
  await page.close()
})

test('deep addresses draw their own page inside the layout', async () => {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.staff)
  for (const [path, name] of [
    ['/user/admin/users/42', 'user-admin-users-id'],
    ['/games/7/achivements/view/15', 'games-id-achivements-view-achievementId'],
    ['/user/admin/users', 'user-admin-users'],
  ]) {
    await open(page, world.web.url, path)
    // The achievement page, the user list and the user page are built.
    if (name === 'user-admin-users-id') {
      assert.equal(await page.locator('[data-layout="default"] [data-testid="admin-frame"] [data-testid="back-link"]').count(), 1, path)
    } else if (name === 'games-id-achivements-view-achievementId') {
      assert.equal(await page.locator('[data-layout="default"] [data-testid="achievement-page"]').count(), 1, path)
    } else if (name === 'user-admin-users') {
      assert.equal(await page.locator('[data-layout="default"] [data-testid="admin-frame"] [data-testid="list-table"]').count(), 1, path)
    } else {
      assert.equal(await page.locator('[data-layout="default"] [data-testid="page-placeholder"]').getAttribute('data-route'), name, path)
    }
  }
  await page.close()
})

test('not-found pages: the catch-all without layout, /404 inside it', async () => {
  const page = await world.page()
  await open(page, world.web.url, '/nothing/here')
  assert.equal(await page.title(), '404 - Страница не найдена | Норвалис')
  assert.equal(await page.locator('main.not-found-page h1').innerText(), '404')
  assert.equal(await page.locator('main.not-found-page p').innerText(), 'Страница не найдена.')
  assert.equal(await page.locator('main.not-found-page a').getAttribute('href'), '/')
  assert.equal(await page.locator('[data-layout]').count(), 0)
  assert.deepEqual(await page.locator('meta[name="robots"]').evaluateAll(m => m.map(e => e.content)), ['noindex, nofollow'])

  await open(page, world.web.url, '/404')
  assert.equal(await page.locator('[data-layout="default"] h1').innerText(), '404 Ошибка')
  assert.equal(await page.locator('h2').innerText(), 'Упс.. такой страницы у нас нет')
  assert.equal(await page.title(), 'Норвалис | Норвалис')
  assert.deepEqual(await page.locator('meta[name="robots"]').evaluateAll(m => m.map(e => e.content)), ['noindex, nofollow'])
  await page.close()
})

test('the entry route sends a visitor to sign-in and a token holder to the dashboard, replacing "/"', async () => {
  const cases = [
    [null, '/account/auth'],
    ['', '/account/auth'],
    ['staff', '/user/dashboard'],
  ]
  for (const [account, target] of cases) {
    const page = await world.page()
    if (account !== null) await seedSession(page, account ? world.fixture.state.tokens[account] : '')
    await open(page, world.web.url, '/')
    await waitForPath(page, target)
    assert.equal(new URL(page.url()).search, '')
    await page.goBack()
    assert.equal(page.url(), 'about:blank', 'Back does not return to the entry')
    await page.close()
  }
})

test('a fatal application error shows the error page until "На главную" leads home', async () => {
  const cases = [
    [404, 'Игра не найдена', 'Упс.. такой страницы у нас нет', 'Возможно она была перемещена или не существовала'],
    [500, '', 'Что-то пошло не так...', null],
  ]
  for (const [statusCode, statusMessage, heading, text] of cases) {
    const page = await world.page()
    await open(page, world.web.url, '/games/3')
    await page.evaluate(([s, e]) => { eval(s).$nuxt.payload.error = e }, [app, { statusCode, statusMessage, fatal: true }])
    await page.getByText(`${statusCode} Ошибка`).waitFor()
    assert.equal(await page.locator('h2').innerText(), heading)
    assert.equal(await page.locator('p').allInnerTexts().then(t => t.join('|')), [statusMessage, text].filter(Boolean).join('|'))
    await page.close()
  }
  const page = await world.page()
  await open(page, world.web.url, '/games/3')
  await page.evaluate((s) => { eval(s).$nuxt.payload.error = { statusCode: 403, fatal: true, message: '' } }, app)
  await page.getByText('403 Ошибка').waitFor()
  assert.equal(await page.locator('h2').innerText(), 'Игрок скрыл свой публичный профиль')
  assert.ok(await page.getByText('возможно позже это изменится').isVisible())
  assert.equal(await page.locator('[data-layout]').count(), 0)
  assert.equal(await page.locator('link[rel="canonical"]').count(), 0)
  await page.getByText('На главную').click()
  await waitForPath(page, '/account/auth')
  await page.locator('[data-testid="page-placeholder"], form, button').first().waitFor()
  assert.equal(await page.getByText('403 Ошибка').count(), 0)
  await page.close()
})

test('head defaults: language, title template, canonical address and structured data', async () => {
  const page = await world.page()
  await open(page, world.web.url, '/Games?utm=x&sort=a&page=2')
  assert.equal(await page.getAttribute('html', 'lang'), 'ru')
  const canonical = await page.getAttribute('link[rel="canonical"]', 'href')
  assert.equal(canonical, 'https://norvalis.ru/games?page=2&sort=a')
  assert.equal(await page.getAttribute('meta[property="og:url"]', 'content'), canonical)
  assert.equal(await page.getAttribute('meta[property="og:title"]', 'content'), await page.title())
  assert.equal(await page.getAttribute('meta[name="description"]', 'content'), 'Твой приватный уголок Геймера и публичные сообщества')
  const graph = JSON.parse(await page.locator('script[type="application/ld+json"]').textContent())['@graph']
  assert.deepEqual(graph.map(n => n['@type']), ['WebSite', 'WebPage'])
  assert.equal(graph[0].inLanguage, 'ru')

  const titles = await page.evaluate(async (s) => {
    const head = eval(s).$nuxt.vueApp._context.provides.usehead ?? eval(s).$head
    const seen = []
    for (const title of ['Твоя библиотека', '']) {
      const entry = head.push({ title })
      await new Promise(r => setTimeout(r, 50))
      seen.push(document.title)
      entry.dispose()
    }
    return seen
  }, app)
  assert.deepEqual(titles, ['Твоя библиотека | Норвалис', 'Норвалис'])
  await page.close()
})

test('a change of path parameters rebuilds the page, a change of query keeps it', async () => {
  await world.fixture.control('gamers', { records: { first: { nickname: 'first' }, second: { nickname: 'second' } } })
  const page = await world.page()
  await open(page, world.web.url, '/gamers/first?x=1')
  const kept = async (to) => {
    await page.evaluate(() => { document.querySelector('[data-testid="gamer-page"]').__mark = true })
    await routeTo(page, to)
    await page.waitForFunction(t => location.pathname + location.search + location.hash === t, to)
    await page.waitForTimeout(100)
    return page.evaluate(() => document.querySelector('[data-testid="gamer-page"]').__mark === true)
  }
  assert.equal(await kept('/gamers/first?x=2'), true)
  assert.equal(await kept('/gamers/first?x=2#top'), true)
  // A rebuilt page is a new element, without the mark, whenever it comes.
  await page.evaluate(() => { document.querySelector('[data-testid="gamer-page"]').__mark = true })
  await routeTo(page, '/gamers/second')
  await page.waitForFunction(() => { const el = document.querySelector('[data-testid="gamer-page"]'); return el && el.__mark !== true })
  await page.close()
})

test('after a newer build appears, the next link followed loads a new document', async () => {
  for (const [buildId, reloads] of [[null, false], ['a-newer-build', true]]) {
    await suite.reset()
    await world.fixture.control('build-id', { id: buildId })
    const page = await world.page()
    await page.clock.install()
    await open(page, world.web.url, '/nothing/here')
    await page.clock.runFor(2000) // the browser's idle callback starts the hourly timer
    const latest = page.waitForRequest(r => r.url().includes('/_nuxt/builds/latest.json'))
    await page.clock.fastForward('01:00:01')
    await latest
    await page.waitForTimeout(200)
    await page.evaluate(() => { window.__sameDocument = true })
    await page.getByText('На главную').click()
    await waitForPath(page, '/account/auth')
    await page.waitForLoadState('networkidle')
    // A new document can still be replacing the old one when the address
    // shows: read the mark once the page's document has settled.
    const same = await until(async () => {
      try {
        await page.waitForLoadState('load')
        return { value: await page.evaluate(() => window.__sameDocument === true) }
      } catch (error) {
        if (/Execution context was destroyed/.test(error.message)) return null
        throw error
      }
    }, 'the settled document')
    assert.equal(same.value, !reloads, `build ${buildId}`)
    await page.close()
  }
})

test('the push worker at /sw.js registers once per load and becomes active', async () => {
  const page = await world.page()
  // This page's own lines: another test's page may still be logging.
  const lines = []
  page.on('console', msg => lines.push({ text: msg.text() }))
  await open(page, world.web.url, '/about')
  const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope)
  assert.equal(scope, `${world.web.url}/`)
  assert.equal(lines.filter(l => l.text.startsWith('Service Worker registered with scope:')).length, 1)
  assert.equal(lines.filter(l => l.text.startsWith('Error during service worker registration:')).length, 0)
  await page.close()
})

test('device flags are decided once from the user agent', async () => {
  const cases = [
    [undefined, { isDesktop: true, isMobile: false }],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1', { isDesktop: false, isMobile: true }],
  ]
  for (const [userAgent, expected] of cases) {
    const page = await world.page({ context: userAgent ? { userAgent } : {} })
    await open(page, world.web.url, '/about')
    const flags = await page.evaluate((s) => { const d = eval(s).$device; return { isDesktop: d.isDesktop, isMobile: d.isMobile } }, app)
    assert.deepEqual(flags, expected, userAgent ?? 'Chromium')
    await page.close()
  }
})
