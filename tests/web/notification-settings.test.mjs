// The profile page's notifications tab in Chromium against the fixture's
// settings: the channel cards, loading and failure, the save one second after
// the last change, the switch locks, rejected saves, and browser push with the
// push interfaces stubbed in the page (a second static server carries a key).
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

// A base64url key without padding, with "-" and "_".
const PUSH_KEY = 'BPx-_w'

// `keyed`: the client with a push key, on the same fixture.
const suite = pageSuite({ servers: { keyed: { vapidPublicKey: PUSH_KEY } } })
const { world, sent, servers: { keyed } } = suite

const SETTINGS = '/api/notifications/settings/'
const patches = () => sent('PATCH', '/api/notifications/preferences/')
const deviceRequests = () => suite.requests(r => r.path.startsWith('/api/notifications/devices/'))
const card = (page, channel) => page.locator(`.notif-channel[data-channel="${channel}"]`)
const toggle = (page, code, channel) => page.locator(`.notif-type[data-code="${code}"] .notif-switch[data-channel="${channel}"] .p-inputswitch`)
const isOn = (page, code, channel) => toggle(page, code, channel).locator('input').isChecked()
const isLocked = (page, code, channel) => toggle(page, code, channel).locator('input').isDisabled()
const toastText = page => page.locator('.p-toast-message').last().innerText()

const type = (code, extra = {}) => ({
  code, title: `Тип ${code}`, description: `Про ${code}`, allow_user_disable: true,
  in_app: true, push_pwa: false, push_android: false, push_desktop: false, email: false, telegram: false, digest_mode: 'instant', ...extra,
})

async function openPanel({ base = world.web.url, clock = false, init } = {}) {
  const page = await world.page()
  if (clock) await page.clock.install()
  if (init) await page.addInitScript(init.script, init.arg)
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, base, '/user/profile?tab=notifications')
  await page.locator('.notif-type, [data-testid="notif-empty"]').first().waitFor()
  return page
}

test('channel cards, the loading block, an empty list and a failed load', async () => {
  await world.fixture.control('notification-settings', {
    channels: { email: { connected: true, address: 'player@norvalis.test' }, telegram: { connected: false }, push_pwa: { connected: true } },
    preferences: [],
  })
  await world.fixture.control('delay', { method: 'GET', path: SETTINGS, hold: true })
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await page.goto(`${world.web.url}/user/profile?tab=notifications`, { waitUntil: 'domcontentloaded' })
  await page.getByText('Загружаем твои настройки уведомлений...').waitFor()
  await world.fixture.control('release', { path: SETTINGS })
  await page.getByText('Типы уведомлений пока не настроены на сервере.').waitFor()

  const cards = await page.locator('.notif-channel').evaluateAll(list => list.map(el => el.innerText.replace(/\s+/g, ' ').trim()))
  assert.deepEqual(cards, [
    'Внутри Хаба Подключено',
    'Email Подключено player@norvalis.test',
    'Telegram Не подключен',
    'PWA Подключено (0) Этот браузер не поддерживает push.',
    'Android Не подключено Установи приложение и разреши уведомления.',
    'ПК Не подключено Установи десктоп-приложение.',
  ])
  const link = page.getByTestId('notif-profile-link')
  assert.deepEqual([await link.getAttribute('href'), await link.getAttribute('target'), await link.getAttribute('rel')],
    ['https://norvalis.ru/profile', '_blank', 'noopener noreferrer'])
  assert.deepEqual(deviceRequests(), [], 'no key: no device request')

  await world.fixture.control('notification-settings', { channels: { email: { connected: true } } })
  await world.fixture.control('fail', { method: 'GET', path: SETTINGS, status: 500 })
  await page.reload()
  await page.getByTestId('notif-error').waitFor()
  assert.equal(await page.getByTestId('notif-error').innerText(), 'Не удалось загрузить настройки уведомлений. Попробуй обновить страницу.')
  await page.getByText('Типы уведомлений пока не настроены на сервере.').waitFor()
  assert.equal(await card(page, 'email').locator('[data-testid="channel-line"]').count(), 0, 'no address before a load')
})

test('the save: one PATCH a second after the last change, nothing for a change undone, one more for a change during a save, one at once on leaving', async () => {
  await world.fixture.control('notification-settings', {
    channels: { email: { connected: true }, telegram: { connected: true } },
    preferences: [type('friend_request_new'), type('marketing_news', { digest_mode: 'weekly' }), type('game_reminders')],
  })
  const page = await openPanel({ clock: true })
  assert.equal(await page.locator('select').count(), 2)
  assert.deepEqual(await page.locator('select').evaluateAll(list => list.map(s => s.id)), ['digest-marketing_news', 'digest-game_reminders'])
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))

  await toggle(page, 'friend_request_new', 'email').click()
  await page.clock.runFor(600)
  await toggle(page, 'marketing_news', 'telegram').click()
  await page.clock.runFor(999)
  await page.waitForTimeout(150)
  assert.equal(patches().length, 0, 'not before a second')
  await page.clock.runFor(1)
  await until(() => patches().length === 1, 'the save')
  const item = (code, extra = {}) => ({ code, in_app: true, push_pwa: false, push_android: false, push_desktop: false, email: false, telegram: false, digest_mode: 'instant', ...extra })
  assert.deepEqual(patches()[0].body, [
    item('friend_request_new', { email: true }), item('marketing_news', { telegram: true, digest_mode: 'weekly' }), item('game_reminders'),
  ])
  await page.locator('.p-toast-message').waitFor()
  assert.match(await toastText(page), /Сохранено\s+Настройки уведомлений обновлены/)

  // On and off within a second.
  await toggle(page, 'game_reminders', 'email').click()
  await page.clock.runFor(400)
  await toggle(page, 'game_reminders', 'email').click()
  await page.clock.runFor(2000)
  await page.waitForTimeout(150)
  assert.equal(patches().length, 1)

  // A change while the save is held goes in one more PATCH.
  await world.fixture.control('delay', { method: 'PATCH', path: '/api/notifications/preferences/', hold: true })
  await page.selectOption('#digest-game_reminders', 'daily')
  await page.clock.runFor(1000)
  await until(() => patches().length === 2, 'the held save')
  await toggle(page, 'friend_request_new', 'telegram').click()
  await world.fixture.control('release', { path: '/api/notifications/preferences/' })
  // The next save's second starts when the reply is in, which the test cannot see.
  await until(async () => { await page.clock.runFor(100); return patches().length === 3 }, 'the save after it')
  const last = Object.fromEntries(patches()[2].body.map(i => [i.code, i]))
  assert.deepEqual([last.game_reminders.digest_mode, last.friend_request_new.telegram], ['daily', true])
  await world.fixture.control('release', { path: '/api/notifications/preferences/' })

  // A change less than a second before leaving goes at once, the same PATCH,
  // and outlives a page load right after it.
  await page.clock.runFor(2000)
  const before = patches().length
  await toggle(page, 'marketing_news', 'email').click()
  await page.clock.runFor(300)
  await page.locator('[data-testid="left-bar"] .menu-item', { hasText: 'Уведомления' }).click()
  // The move runs on the page's clock, which the test drives.
  await until(async () => { await page.clock.runFor(20); return page.evaluate(() => location.pathname === '/user/notifications') }, 'the move')
  await page.reload()
  await until(() => patches().length === before + 1, 'the save of the page left')
  const left = Object.fromEntries(patches()[before].body.map(i => [i.code, i]))
  assert.deepEqual([left.marketing_news.email, left.game_reminders.digest_mode, left.friend_request_new.telegram], [true, 'daily', true])
  assert.equal(world.fixture.state.notifications.preferences.find(p => p.code === 'marketing_news').email, true)
})

test('a change still waiting for its second when the page reloads is saved, and the reload shows it', async () => {
  await world.fixture.control('notification-settings', { preferences: [type('friend_request_new'), type('marketing_news')] })
  const page = await openPanel()
  await toggle(page, 'marketing_news', 'in_app').click()
  await page.reload()
  await page.locator('.notif-type').first().waitFor()
  await until(() => patches().length === 1, 'the save')
  assert.equal(world.fixture.state.notifications.preferences.find(p => p.code === 'marketing_news').in_app, false)
  // The reload read the list once the save had been taken in.
  await page.reload()
  await page.locator('.notif-type').first().waitFor()
  assert.equal(await isOn(page, 'marketing_news', 'in_app'), false)
  assert.equal(patches().length, 1)
})

test('a change made while the earlier save is held goes when the page closes: the whole list as the player last saw it', async () => {
  await world.fixture.control('notification-settings', { preferences: [type('friend_request_new'), type('marketing_news')] })
  await world.fixture.control('delay', { method: 'PATCH', path: '/api/notifications/preferences/', hold: true, times: 1 })
  const page = await openPanel({ clock: true })
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500))
  await toggle(page, 'friend_request_new', 'in_app').click()
  await page.clock.runFor(1000)
  await until(() => patches().length === 1, 'the first save')
  await page.clock.runFor(800)
  await toggle(page, 'marketing_news', 'in_app').click()
  await page.clock.runFor(300)
  await page.close()
  await until(() => patches().length === 2, 'the save of the page closed')
  assert.deepEqual(patches()[1].body.map(i => [i.code, i.in_app]), [['friend_request_new', false], ['marketing_news', false]])
  assert.equal(world.fixture.state.notifications.preferences.find(p => p.code === 'marketing_news').in_app, false)
  await world.fixture.control('release', { path: '/api/notifications/preferences/' })
})

test('a save of a type far down a long list: the stored list comes back and the reader keeps the cards drawn', async () => {
  const codes = Array.from({ length: 40 }, (_, i) => `type_${i}`)
  await world.fixture.control('notification-settings', { channels: { email: { connected: true } }, preferences: codes.map(code => type(code)) })
  const page = await openPanel()
  const far = page.locator('.notif-type[data-code="type_25"]')
  await until(async () => {
    await page.locator('.notif-type').last().scrollIntoViewIfNeeded()
    return (await far.count()) === 1
  }, 'the card drawn as the reader scrolls')
  await far.scrollIntoViewIfNeeded()
  await toggle(page, 'type_25', 'email').click()
  await until(() => patches().length === 1, 'the save')
  await page.locator('.p-toast-message').waitFor()
  const drawn = await page.locator('.notif-type').count()
  assert.ok(drawn >= 26, `${drawn} cards drawn after the save`)
  assert.equal(await isOn(page, 'type_25', 'email'), true)
  assert.ok(await far.isVisible(), 'the changed card stays in view')
})

test('locks by mandatory type and unconnected channel; rejected saves keep the choice', async () => {
  await world.fixture.control('notification-settings', {
    channels: { email: { connected: false }, telegram: { connected: true } },
    preferences: [type('chat_unread_reminder', { allow_user_disable: false }), type('friend_request_new'), type('marketing_news', { email: true })],
  })
  const page = await openPanel()
  assert.deepEqual([await isOn(page, 'chat_unread_reminder', 'in_app'), await isLocked(page, 'chat_unread_reminder', 'in_app')], [true, true])
  assert.equal(await isLocked(page, 'friend_request_new', 'in_app'), false)
  assert.equal(await isLocked(page, 'friend_request_new', 'email'), true, 'email not connected, switch off')
  assert.equal(await isLocked(page, 'marketing_news', 'email'), false, 'email not connected, switch on')
  await toggle(page, 'marketing_news', 'email').click()
  await until(async () => isLocked(page, 'marketing_news', 'email'), 'the switch locks once off')
  await until(() => patches().length === 1, 'the save')

  // A mandatory type's switch locks the moment it turns on.
  await toggle(page, 'chat_unread_reminder', 'telegram').click()
  await until(async () => isLocked(page, 'chat_unread_reminder', 'telegram'), 'mandatory and on')

  for (const [save, line] of [
    [{ mode: 'reject', errors: [{}] }, 'unknown: тип — Ошибка обновления'],
    [{ mode: 'reject' }, 'Не удалось сохранить настройки уведомлений.'],
  ]) {
    await world.fixture.control('preferences-save', save)
    const asked = patches().length
    await toggle(page, 'friend_request_new', 'telegram').click()
    const on = await isOn(page, 'friend_request_new', 'telegram')
    await until(() => patches().length === asked + 1, 'the rejected save')
    await page.getByTestId('notif-error').waitFor()
    assert.equal(await page.getByTestId('notif-error').innerText(), line)
    await until(async () => (await toastText(page)).includes('Не сохранилось'), 'the error toast')
    assert.match(await toastText(page), new RegExp(line.replace(/[.|]/g, '\\$&')))
    assert.equal(await isOn(page, 'friend_request_new', 'telegram'), on, 'the choice stays')
  }
})

// The push interfaces of the page: one registration with an active worker and
// a push manager holding at most one subscription; the permission prompt answers `answer`.
function stubPush({ permission, answer, active = true, subscribed = false }) {
  const subscription = {
    toJSON: () => ({ endpoint: 'https://push.test/s/1', expirationTime: null, keys: { p256dh: 'P256', auth: 'AUTH' } }),
    async unsubscribe() { window.__push.unsubscribes += 1; window.__push.subscription = null; return true },
  }
  window.__push = { subscription: subscribed ? subscription : null, subscribes: 0, unsubscribes: 0, asks: 0, key: null }
  const pushManager = {
    async getSubscription() { return window.__push.subscription },
    async subscribe(options) {
      window.__push.subscribes += 1
      window.__push.key = Array.from(options.applicationServerKey)
      window.__push.subscription = subscription
      return subscription
    },
  }
  let current = permission
  window.Notification = { get permission() { return current }, async requestPermission() { window.__push.asks += 1; current = answer; return answer } }
  navigator.serviceWorker.getRegistration = async () => ({ active: active ? {} : null, pushManager })
}

test('browser push: a refusal sends nothing; granted registers the subscription as text; off removes it; a 400 removes it from the browser; blocked shows the hint', async () => {
  const refused = await openPanel({ base: keyed.url, init: { script: stubPush, arg: { permission: 'default', answer: 'denied' } } })
  await refused.getByRole('button', { name: 'Включить в этом браузере' }).click()
  await until(async () => (await refused.locator('.p-toast-message').count()) > 0, 'the toast')
  assert.match(await toastText(refused), /Не получилось\s+Ты запретил push в браузере\. Разреши в настройках сайта\./)
  assert.equal(await refused.evaluate(() => window.__push.asks), 1)
  assert.deepEqual(deviceRequests(), [])
  await refused.close()

  const page = await openPanel({ base: keyed.url, init: { script: stubPush, arg: { permission: 'default', answer: 'granted' } } })
  const loads = sent('GET', SETTINGS).length
  await page.getByRole('button', { name: 'Включить в этом браузере' }).click()
  await page.getByRole('button', { name: 'Отключить в этом браузере' }).waitFor()
  const [register] = sent('POST', '/api/notifications/devices/register/')
  const subscription = { endpoint: 'https://push.test/s/1', expirationTime: null, keys: { p256dh: 'P256', auth: 'AUTH' } }
  assert.deepEqual(register.body, { provider: 'web', token: JSON.stringify(subscription), platform: 'linux-browser', device_label: 'Chrome on linux' })
  assert.deepEqual(await page.evaluate(() => [window.__push.asks, window.__push.subscribes, window.__push.key]), [1, 1, [0x04, 0xfc, 0x7e, 0xff]])
  assert.match(await toastText(page), /Готово\s+Этот браузер подписан на push-уведомления/)
  await until(() => sent('GET', SETTINGS).length === loads + 1, 'the settings read again')
  await until(async () => (await card(page, 'push_pwa').locator('[data-testid="channel-status"]').innerText()).includes('Подключено (1)'), 'one device')

  await page.getByRole('button', { name: 'Отключить в этом браузере' }).click()
  await page.getByRole('button', { name: 'Включить в этом браузере' }).waitFor()
  const [unregister] = sent('POST', '/api/notifications/devices/unregister/')
  assert.deepEqual(unregister.body, { provider: 'web', token: JSON.stringify(subscription) })
  await until(async () => (await toastText(page)).includes('Отключено'), 'the info toast')

  await world.fixture.control('fail', { method: 'POST', path: '/api/notifications/devices/register/', status: 400, body: { detail: 'bad token' } })
  await page.getByRole('button', { name: 'Включить в этом браузере' }).click()
  await until(async () => (await toastText(page)).includes('Не удалось сохранить подписку на сервере'), 'the failure toast')
  assert.deepEqual(await page.evaluate(() => [window.__push.subscription, window.__push.unsubscribes]), [null, 2])
  assert.equal(await page.getByRole('button', { name: 'Включить в этом браузере' }).count(), 1)

  const blocked = await openPanel({ base: keyed.url, init: { script: stubPush, arg: { permission: 'denied', answer: 'denied' } } })
  await blocked.getByText('Push заблокирован в настройках сайта. Разреши в браузере и обнови страницу.').waitFor()
  assert.equal(await card(blocked, 'push_pwa').locator('button').count(), 0)
})

test('a sign-out ends this browser\'s push: the "web" device removed with the session\'s token, the subscription dropped; a failed removal does not stop the sign-out', async () => {
  const subscription = JSON.stringify({ endpoint: 'https://push.test/s/1', expirationTime: null, keys: { p256dh: 'P256', auth: 'AUTH' } })
  const token = world.fixture.state.tokens.regular
  const signOut = async (page) => {
    await page.locator('[data-testid="left-bar"]').getByText('Выход').click()
    await waitForPath(page, '/account/auth')
    await until(() => page.evaluate(() => window.__push.subscription === null && window.__push.unsubscribes === 1), 'the browser subscription dropped')
  }

  // Subscribed on this visit.
  const page = await openPanel({ base: keyed.url, init: { script: stubPush, arg: { permission: 'granted', answer: 'granted' } } })
  await page.getByRole('button', { name: 'Включить в этом браузере' }).click()
  await page.getByRole('button', { name: 'Отключить в этом браузере' }).waitFor()
  await signOut(page)
  const [unregister] = sent('POST', '/api/notifications/devices/unregister/')
  assert.deepEqual(unregister.body, { provider: 'web', token: subscription })
  assert.equal(unregister.headers.authorization, `Bearer ${token}`)
  await page.close()

  // Subscribed on an earlier visit; the service refuses the removal.
  await world.fixture.control('fail', { method: 'POST', path: '/api/notifications/devices/unregister/', status: 500, body: { detail: 'сбой' } })
  const earlier = await openPanel({ base: keyed.url, init: { script: stubPush, arg: { permission: 'granted', answer: 'granted', subscribed: true } } })
  await earlier.getByRole('button', { name: 'Отключить в этом браузере' }).waitFor()
  await signOut(earlier)
  assert.equal(sent('POST', '/api/notifications/devices/unregister/').length, 2)
  assert.equal(await earlier.evaluate(() => JSON.parse(localStorage.getItem('auth')).accessToken), null)

  // Without a server key nothing of push runs at sign-out.
  const plain = await openPanel({ init: { script: stubPush, arg: { permission: 'granted', answer: 'granted', subscribed: true } } })
  await plain.locator('[data-testid="left-bar"]').getByText('Выход').click()
  await waitForPath(plain, '/account/auth')
  assert.equal(await plain.evaluate(() => window.__push.unsubscribes), 0)
  assert.equal(sent('POST', '/api/notifications/devices/unregister/').length, 2)
})
