// The profile page in Chromium against the fixture backend: the tab switcher
// and its query key, the account load the panels share, and the platforms
// tab with its linking dialogs.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitForPath, routeTo } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { BACKEND_DOWN } from './lib/backend-down.mjs'

const suite = pageSuite()
const { world, sent, until } = suite

const shownTab = page => page.locator('.custom-tab-button.active .tab-text').innerText()
const panel = (page, key) => page.locator(`[data-testid="profile-panel-${key}"]`)

// `settled`: after the page's own reads, so typed text is not replaced by the first load.
async function profile(path = '/user/profile', { settled = true } = {}) {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  if (settled) await open(page, world.web.url, path)
  else await page.goto(world.web.url + path, { waitUntil: 'domcontentloaded' })
  await page.locator('[data-testid="profile"]').waitFor()
  return page
}

test('the header and the tab the address asks for, at open and on a later move', async () => {
  const opened = await Promise.all(['/user/profile?tab=notifications', '/user/profile?tab=payments'].map(path => profile(path, { settled: false })))
  assert.deepEqual(await Promise.all(opened.map(shownTab)), ['Уведомления', 'Игровые платформы'])
  await Promise.all(opened.map(p => p.close()))

  const page = await profile()
  assert.equal(await shownTab(page), 'Игровые платформы')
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
  await routeTo(page, '/user/profile?tab=notifications')
  await page.waitForFunction(() => location.search === '?tab=notifications')
  await page.locator('[data-testid="profile-panel-notifications"]').waitFor({ state: 'visible' })
  assert.equal(await shownTab(page), 'Уведомления')
  await routeTo(page, '/user/profile')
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

const card = (page, name) => page.locator(`.profile-link-card[data-platform="${name}"]`)
const idField = (page, name) => card(page, name).locator('[data-testid="link-id"]')
const lookup = (page, name) => card(page, name).locator('[data-testid="link-lookup"]')
const status = (page, name) => card(page, name).locator('[data-testid="link-status"]').innerText()
const dialog = (page, header) => page.locator('.p-dialog').filter({ has: page.locator('.p-dialog-title', { hasText: header }) })
const closeDialog = (page, header) => dialog(page, header).locator('.p-dialog-header-close').click()
const accountReads = () => sent('GET', '/api/account/user/').length
const logged = (text, from) => world.consoleLines.slice(from).some(l => l.type === 'error' && l.text.startsWith(text))

const STEAM_READABLE = '76561198000000001'
const STEAM_HIDDEN = '76561198000000002'

test('Steam: the lookup, the confirmation with the key dialog above it, then the key refused, accepted and removed', async () => {
  const page = await profile()
  // Typed values and an open dialog survive a tab switch.
  await idField(page, 'PlayStation').fill('ps-typed')
  await page.locator('.custom-tab-button', { hasText: 'Уведомления' }).click()
  await page.locator('.custom-tab-button', { hasText: 'Игровые платформы' }).click()
  assert.equal(await idField(page, 'PlayStation').inputValue(), 'ps-typed')

  assert.equal(await lookup(page, 'Steam').count(), 0)
  await idField(page, 'Steam').fill(STEAM_READABLE)
  await lookup(page, 'Steam').click()
  const confirm = dialog(page, 'Подтверди Steam аккаунт')
  await confirm.waitFor()
  const [avatarLookup] = sent('GET', `/api/get_steam_avatar/${STEAM_READABLE}/`)
  assert.equal(avatarLookup.headers.authorization, undefined)
  assert.equal(await confirm.locator('img').getAttribute('src'), 'https://avatars.example/steam-1.png')
  await confirm.getByText('Это твой аккаунт?').waitFor()
  assert.equal(await lookup(page, 'Steam').count(), 0)

  await routeTo(page, '/user/profile?tab=notifications')
  await panel(page, 'platforms').waitFor({ state: 'hidden' })
  assert.equal(await confirm.isVisible(), false)
  await page.locator('.custom-tab-button', { hasText: 'Игровые платформы' }).click()
  await confirm.waitFor({ state: 'visible' })

  const reads = accountReads()
  await confirm.getByRole('button', { name: 'Подтверждаю' }).click()
  const keyDialog = dialog(page, 'Почти Успех!')
  await keyDialog.waitFor()
  assert.equal(await confirm.locator('[data-testid="confirm-message"]').innerText(), 'Успех. Закрой окно и радуйся жизни')
  assert.deepEqual(sent('PATCH', '/api/account/confirm_steam_id/').map(r => r.body), [{ steam_id: STEAM_READABLE }])
  assert.deepEqual(sent('PATCH', '/api/account/check-steam-privacy/').map(r => r.body), [{ steam_id: STEAM_READABLE }])
  const zIndex = d => d.evaluate(e => Number(getComputedStyle(e.closest('.p-dialog-mask')).zIndex))
  assert.ok(await zIndex(keyDialog) > await zIndex(confirm), 'the key dialog is above the confirmation')
  assert.equal(await keyDialog.getByRole('link', { name: 'здесь' }).getAttribute('href'), 'https://steamcommunity.com/dev/apikey')
  const guide = keyDialog.getByRole('link', { name: 'Детальная инструкция' })
  assert.deepEqual([await guide.getAttribute('href'), await guide.getAttribute('target'), await guide.getAttribute('rel')],
    ['https://norvalis.ru/hub/knowledge/game-platforms#adding-steam-key', '_blank', 'noopener noreferrer'])
  // The reload shows the link, and takes back what was typed into another card.
  await page.waitForFunction(() => document.querySelector('.profile-link-card[data-platform="PlayStation"] input').value === '')
  assert.equal(accountReads(), reads + 1)
  assert.equal(await status(page, 'Steam'), 'Подключено')
  assert.equal(await idField(page, 'Steam').isDisabled(), true)
  assert.equal(await card(page, 'Steam').locator('img').getAttribute('alt'), 'Steam Avatar')
  assert.equal(await card(page, 'Steam').locator('[data-testid="steam-key-field"]').getAttribute('type'), 'password')
  const note = card(page, 'Steam').locator('[data-testid="platform-note"]')
  await note.getByText('Есть ограничения для Family Sharing').waitFor()
  assert.deepEqual(await note.locator('a').evaluate(a => [a.textContent, a.getAttribute('href'), a.target, a.rel]),
    ['здесь', 'https://norvalis.ru/hub/knowledge/game-platforms', '_blank', 'noopener noreferrer'])

  // A refused key: sent with its blanks, the red text kept across closing and reopening.
  await keyDialog.locator('[data-testid="key-dialog-field"]').fill(' K1 ')
  await keyDialog.getByRole('button', { name: 'Проверить' }).click()
  const refused = keyDialog.locator('[data-testid="key-refused"]')
  await refused.waitFor()
  assert.deepEqual(sent('PATCH', '/api/account/confirm_steam_key/').map(r => r.body), [{ steam_key: ' K1 ' }])
  assert.equal(await refused.innerText(), 'Не удалось подтвердить этот ключ. Проверь, что ключ верно скопирован и в поле отсутствуют пробелы\n'
  + `также проверь, что ключ подключён именно к твоему ID ${STEAM_READABLE}`)
  await closeDialog(page, 'Почти Успех!')
  await keyDialog.waitFor({ state: 'hidden' })
  assert.equal(await confirm.isVisible(), true)
  await closeDialog(page, 'Подтверди Steam аккаунт')
  await confirm.waitFor({ state: 'hidden' })
  const keyField = card(page, 'Steam').locator('[data-testid="steam-key-field"]')
  await keyField.fill('K-GOOD')
  await card(page, 'Steam').locator('[data-testid="steam-key-send"]').click()
  await keyDialog.waitFor()
  assert.equal(await refused.isVisible(), true)
  await keyDialog.getByRole('button', { name: 'Проверить' }).click()
  await keyDialog.waitFor({ state: 'hidden' })
  assert.equal(await card(page, 'Steam').locator('[data-testid="steam-key-send"]').count(), 0)
  assert.equal(world.fixture.state.users.regular.steam_key, 'K-GOOD')

  // The stored account record never holds the key.
  await open(page, world.web.url, '/user/profile')
  await keyField.waitFor()
  await page.waitForFunction(() => document.querySelector('[data-testid="steam-key-field"]').value === 'K-GOOD')
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('user')))
  assert.equal(stored.user.steam_id, STEAM_READABLE)
  assert.equal('steam_key' in stored.user, false)
  assert.equal(await page.evaluate(() => localStorage.getItem('user').includes('K-GOOD')), false)

  // Removal: a failed one keeps the dialog, the next one empties the field.
  await world.fixture.control('fail', { method: 'PATCH', path: '/api/account/delete_steam_key/', status: 500, times: 1 })
  await card(page, 'Steam').locator('[data-testid="steam-key-delete"]').click()
  const removal = dialog(page, 'Удаление Ключа Стима')
  await removal.getByText('Ты хочешь удалить ключ API Steam').waitFor()
  await removal.getByRole('button', { name: 'Да, я понимаю' }).click()
  await waitForRequests('PATCH', '/api/account/delete_steam_key/', 1)
  await page.waitForTimeout(100)
  assert.equal(await removal.isVisible(), true)
  await removal.getByRole('button', { name: 'Да, я понимаю' }).click()
  await removal.waitFor({ state: 'hidden' })
  await page.waitForFunction(() => document.querySelector('[data-testid="steam-key-field"]').value === '')
  assert.equal(await card(page, 'Steam').locator('[data-testid="steam-key-delete"]').count(), 0)
})

const waitForRequests = (method, path, n) => until(() => sent(method, path).length >= n, `${n} of ${method} ${path}`)

test('Steam: the key mark, an unknown id, a profile without access, its mark and the re-check', async () => {
  await world.fixture.control('user', { user: { steam_key: 'K-OLD', user_configs: { steam_key_error: 'expired' } } })
  const page = await profile()
  // The key mark opens the key dialog with the stored key masked, sent again as it is.
  await page.getByRole('button', { name: 'Ошибка ключа Steam. Кликни для исправления' }).click()
  const keyDialog = dialog(page, 'Почти Успех!')
  const stored = keyDialog.locator('[data-testid="key-dialog-field"]')
  assert.deepEqual([await stored.inputValue(), await stored.getAttribute('type')], ['K-OLD', 'password'])
  await keyDialog.getByRole('button', { name: 'Проверить' }).click()
  await keyDialog.locator('[data-testid="key-refused"]').waitFor()
  assert.deepEqual(sent('PATCH', '/api/account/confirm_steam_key/').map(r => r.body), [{ steam_key: 'K-OLD' }])
  await closeDialog(page, 'Почти Успех!')
  await keyDialog.waitFor({ state: 'hidden' })

  await idField(page, 'Steam').fill('123')
  await lookup(page, 'Steam').click()
  const failure = dialog(page, 'Ошибочка вышла')
  await failure.waitFor()
  assert.equal(await failure.locator('[data-testid="lookup-failure"]').innerText(),
    'Не удалось получить данные. Или такого Steam ID не существует или он уже назначен другому пользователю. Пожалуйста, проверьте Steam ID и попробуйте снова. Steam ID состоит только из цифр')
  await closeDialog(page, 'Ошибочка вышла')
  await failure.waitFor({ state: 'hidden' })
  assert.equal(await lookup(page, 'Steam').count(), 1)

  await idField(page, 'Steam').fill(STEAM_HIDDEN)
  await lookup(page, 'Steam').click()
  const confirm = dialog(page, 'Подтверди Steam аккаунт')
  await confirm.getByRole('button', { name: 'Подтверждаю' }).click()
  await confirm.locator('[data-testid="confirm-message"]').getByText('Проблема с доступом к данным. Закрой окно и кликни на красный знак').waitFor()
  assert.equal(await dialog(page, 'Почти Успех!').count(), 0)
  await closeDialog(page, 'Подтверди Steam аккаунт')

  // The reload brings the backend's access mark.
  const mark = page.getByRole('button', { name: 'Ошибка доступа к Steam. Кликни для исправления' })
  await mark.click()
  const access = dialog(page, 'Ошибка приватности')
  await access.getByText('Твой профиль скрыт от всех в настройках приватности.').waitFor()
  await access.getByRole('button', { name: 'Проверить доступ' }).click()
  await access.locator('[data-testid="access-message"]').getByText('Проблема с доступом к данным всё ещё есть').waitFor()
  assert.deepEqual(sent('PATCH', '/api/account/check-steam-privacy/').at(-1).body, { steam_id: STEAM_HIDDEN })

  // Once the profile is open the re-check closes the dialog and the mark goes.
  await world.fixture.control('platforms', { steam: { [STEAM_HIDDEN]: { readable: true } } })
  await access.getByRole('button', { name: 'Проверить доступ' }).click()
  await access.waitFor({ state: 'hidden' })
  await mark.waitFor({ state: 'detached' })
})

test('Xbox: gamertags stay one path segment, a missing profile, the code and a failed verification', async () => {
  const page = await profile()
  const failure = dialog(page, 'Ошибочка вышла')
  for (const [tag, path] of [['a#1', '/api/account/xbox/a%231/'], ['a/b?c', '/api/account/xbox/a%2Fb%3Fc/']]) {
    await idField(page, 'Xbox').fill(tag)
    await lookup(page, 'Xbox').click()
    await failure.waitFor()
    assert.equal(sent('GET', path).length, 1, tag)
    assert.equal(await failure.locator('[data-testid="lookup-failure"]').innerText(),
      'Упс. Или такого профиля не существует, либо он уже прикреплён к другому аккаунту. Перепроверь ещё раз. Также убедись что ты не используешь символ #. Он не нужен')
    await closeDialog(page, 'Ошибочка вышла')
    await failure.waitFor({ state: 'hidden' })
  }

  await world.fixture.control('fail', { method: 'PATCH', path: '/api/account/verify_xbox_otp/Gamer%20Two/', status: 500, times: 1 })
  await idField(page, 'Xbox').fill('Gamer Two')
  await lookup(page, 'Xbox').click()
  const confirm = dialog(page, 'Подтверди Xbox аккаунт')
  await confirm.waitFor()
  assert.equal(await confirm.locator('[data-testid="link-code"]').innerText(), '551020')
  await confirm.locator('b', { hasText: 'Bio' }).waitFor()
  await confirm.getByRole('button', { name: 'Подтверждаю' }).click()
  await confirm.locator('[data-testid="confirm-message"]')
    .getByText('Упс. Что-то не так. Проверь правильность кода или обратись в тех. поддержку').waitFor()
  assert.deepEqual(sent('PATCH', '/api/account/verify_xbox_otp/Gamer%20Two/').map(r => r.body), [{ online_id: 'Gamer Two' }])
  assert.equal(await status(page, 'Xbox'), 'Не подключено')
})

test('PlayStation: no "xl" picture, a failed verification, then a link on an account without Steam', async () => {
  const page = await profile()
  await idField(page, 'PlayStation').fill('ps-small')
  await lookup(page, 'PlayStation').click()
  await lookup(page, 'PlayStation').waitFor({ state: 'detached' })
  assert.equal(await page.locator('.p-dialog').count(), 0)

  await world.fixture.control('platforms', { psn: { 'ps-player': { codePlaced: false } } })
  await idField(page, 'PlayStation').fill('ps-player')
  await lookup(page, 'PlayStation').click()
  const confirm = dialog(page, 'Подтверди PlayStation аккаунт')
  await confirm.waitFor()
  assert.equal(await confirm.locator('img').getAttribute('src'), 'https://avatars.example/ps-xl.png')
  assert.equal(await confirm.locator('[data-testid="link-code"]').innerText(), '775533')
  await confirm.locator('b', { hasText: 'Информация' }).waitFor()
  const message = confirm.locator('[data-testid="confirm-message"]')
  await confirm.getByRole('button', { name: 'Подтверждаю' }).click()
  await message.getByText('Упс. Что-то не так. Проверь правильность кода или обратись в тех. поддержку').waitFor()
  assert.equal(await status(page, 'PlayStation'), 'Не подключено')
  assert.equal(sent('PATCH', '/api/account/check-psn-privacy/').length, 0)

  await world.fixture.control('platforms', { psn: { 'ps-player': { codePlaced: true } } })
  await confirm.getByRole('button', { name: 'Подтверждаю' }).click()
  await message.getByText('Успех. Закрой окно и радуйся жизни').waitFor()
  assert.deepEqual(sent('PATCH', '/api/account/verify_psn_otp/ps-player/').map(r => r.body), [{ online_id: 'ps-player' }, { online_id: 'ps-player' }])
  assert.deepEqual(sent('PATCH', '/api/account/check-psn-privacy/').map(r => r.body), [{ ps_id: 'ps-player' }])
  await closeDialog(page, 'Подтверди PlayStation аккаунт')
  assert.equal(await status(page, 'PlayStation'), 'Подключено')
  assert.equal(await idField(page, 'PlayStation').isDisabled(), true)
  await card(page, 'PlayStation').locator('[data-testid="platform-note"]').getByText('Могут быть проблемы с инфой о часах').waitFor()
  assert.equal(await status(page, 'Steam'), 'Не подключено')
})

test('an account that cannot be read: platforms and payments say so and offer no link; read again, they show; the cards still to come', async () => {
  for (const [kind, down] of BACKEND_DOWN) {
    await suite.reset()
    await world.fixture.control('user', { user: { steam_id: STEAM_READABLE, xbox_id: 'Gamer One', ps_id: 'ps-player', ps_error: 'hidden' } })
    const page = await world.page()
    await seedSession(page, world.fixture.state.tokens.regular)
    await world.fixture.control('down', down)
    const lines = world.consoleLines.length
    await open(page, world.web.url, '/user/profile')
    const failed = page.locator('[data-testid="platforms-failed"]')
    await failed.waitFor()
    assert.deepEqual([await failed.locator('h2').innerText(), await failed.locator('p').innerText()],
      ['Не удалось загрузить данные аккаунта', 'Попробуй обновить страницу'], kind)
    for (const name of ['Steam', 'Xbox', 'PlayStation']) assert.equal(await card(page, name).count(), 0, `${kind}: ${name}`)
    assert.equal(await page.locator('[data-testid="platform-mark"], [data-testid="link-id"]').count(), 0, kind)
    assert.ok(logged('Error fetching data:', lines), kind)

    // The cards still to come are the page's own.
    assert.deepEqual(await page.locator('.profile-link-card').evaluateAll(list => list.map(c => c.dataset.platform)),
      ['Nintendo', 'Epic Games', 'Ubisoft'], kind)
    for (const name of ['Nintendo', 'Epic Games', 'Ubisoft']) {
      assert.equal(await status(page, name), 'Скоро', name)
      const field = card(page, name).locator('input')
      assert.deepEqual([await field.isDisabled(), await field.getAttribute('placeholder')], [true, 'Совсем скоро...'], name)
    }
    assert.equal(await card(page, 'Nintendo').locator('img').getAttribute('src'), '/img/nintendo.png')
    await page.locator('.custom-tab-button', { hasText: 'Платежи и подписки' }).click()
    await page.locator('[data-testid="payments-failed"]').getByText('Не удалось загрузить данные аккаунта').waitFor()
    assert.equal(await page.locator('[data-testid="payments-no-subscription"], [data-testid="payments-no-contribution"]').count(), 0, kind)

    await world.fixture.control('up')
    await page.reload()
    await until(async () => (await card(page, 'PlayStation').count()) === 1, `${kind}: the cards once the backend is back`)
    for (const name of ['Steam', 'Xbox', 'PlayStation']) assert.equal(await status(page, name), 'Подключено', `${kind}: ${name}`)
    assert.equal(await idField(page, 'Xbox').inputValue(), 'Gamer One', kind)
    assert.equal(await page.locator('[data-testid="platform-mark"]').count(), 1, kind)
    assert.equal(await failed.count(), 0, kind)
    await page.close()
  }
})

test('Xbox: a triple press on "Подтверждаю" while the verification is held sends one and shows its outcome once', async () => {
  const page = await profile()
  const path = '/api/account/verify_xbox_otp/Gamer%20One/'
  await idField(page, 'Xbox').fill('Gamer One')
  await lookup(page, 'Xbox').click()
  const confirm = dialog(page, 'Подтверди Xbox аккаунт')
  await confirm.waitFor()
  await world.fixture.control('delay', { method: 'PATCH', path, hold: true })
  await confirm.getByRole('button', { name: 'Подтверждаю' }).click({ clickCount: 3 })
  await until(() => sent('PATCH', path).length > 0, 'the verification')
  await page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))
  assert.equal(sent('PATCH', path).length, 1)
  await world.fixture.control('release', { path })
  await confirm.locator('[data-testid="confirm-message"]').getByText('Успех. Закрой окно и радуйся жизни').waitFor()
  assert.equal(sent('PATCH', path).length, 1)
})
