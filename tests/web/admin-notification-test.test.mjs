// The moderator notification test console in Chromium against the built
// client: the form from the meta, the send guard, the audience count and its
// preview, the body sent, the result and the error, and the mends: a count
// that answers a changed audience is dropped, each send to all needs its own
// tick, a double click sends once.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const PREVIEW = '/api/admin/notifications-test/audience-preview/'
const SEND = '/api/admin/notifications-test/send/'
const calls = path => suite.sent(null, path)
const setPreview = body => world.fixture.control('admin/reply', { method: 'POST', path: 'notifications-test/audience-preview/', body })
const users = n => Array.from({ length: n }, (_, i) => ({ id: i + 1, nickname: `u${i + 1}` }))

async function consolePage({ held = false } = {}) {
  const page = await world.page({ context: { timezoneId: 'Europe/Moscow' } })
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}/user/admin/notifications-test`, { waitUntil: 'domcontentloaded' })
  if (!held) await page.locator('[data-testid=nt-form]').waitFor()
  return page
}

const sendButton = page => page.locator('[data-testid=nt-send]')
const disabled = page => sendButton(page).isDisabled()
const audience = (page, value) => page.locator(`[data-testid=nt-audience][data-audience=${value}]`).click()
const channel = code => `[data-testid=nt-channel][data-code=${code}]`
const ticked = (page, selector) => page.locator(`${selector} input`).isChecked()
const confirm = page => page.locator('[data-testid=nt-confirm-box] label').click()
const previewText = page => page.locator('[data-testid=nt-preview]').innerText()

async function count(page) {
  const before = calls(PREVIEW).length
  await page.locator('[data-testid=nt-count]').click()
  await until(() => calls(PREVIEW).length === before + 1, 'the count')
  await page.waitForFunction(() => !document.querySelector('[data-testid=nt-count]').disabled)
}

test('the form from the meta: defaults, the inactive type, the tiles, and the send guard', async () => {
  await world.fixture.control('delay', { path: '/api/admin/notifications-test/meta/', hold: true })
  const page = await consolePage({ held: true })
  await page.getByText('Загружаем справочники…', { exact: true }).waitFor()
  assert.equal(await page.title(), 'Тест уведомлений • Панель Модера | Норвалис')
  assert.equal(await page.locator('.page-header-description').innerText(),
    'Отправь тестовое уведомление себе или конкретным юзерам по выбранным каналам — обходит preferences, чтобы проверить именно канал.')
  await world.fixture.control('release', { path: '/api/admin/notifications-test/meta/' })
  await page.locator('[data-testid=nt-form]').waitFor()
  assert.match(calls('/api/admin/notifications-test/meta/')[0].query, /^\?_=\d+$/)

  assert.equal(await page.locator('[data-testid=nt-type] .p-dropdown-label').innerText(), 'Новая заявка в друзья (friend_request_new)')
  assert.equal(await page.locator('[data-testid=nt-title]').inputValue(), 'Тест уведомления')
  assert.equal(await page.locator('[data-testid=nt-title]').getAttribute('placeholder'), 'Тест уведомления')
  assert.equal(await page.locator('[data-testid=nt-body]').inputValue(), 'Это тестовая нотификация из админки.')
  assert.deepEqual(await page.locator('[data-testid=nt-channel]').evaluateAll(ts => ts.map(t => [t.textContent.trim(), t.querySelector('input').checked])),
    [['В приложенииin_app', true], ['Emailemail', false], ['Telegramtelegram', false]])
  assert.deepEqual(await page.locator('[data-testid=nt-audience]').evaluateAll(as => as.map(a => [a.textContent.trim(), a.querySelector('input').checked])),
    [['Только мне', true], ['Конкретным юзерам', false], ['Всем активным', false]])
  assert.equal(await page.locator('[data-testid=nt-users], [data-testid=nt-count], [data-testid=nt-confirm-box]').count(), 0)
  assert.equal(await disabled(page), false)

  await page.locator('[data-testid=nt-type]').click()
  assert.deepEqual(await page.locator('.p-dropdown-item').evaluateAll(os => os.map(o => [o.textContent, o.classList.contains('p-disabled')])), [
    ['Новая заявка в друзья (friend_request_new)', false], ['Новое сообщение (chat_message_new)', false],
    ['<b>Дайджест</b> (digest_weekly) — неактивен', true],
  ])
  await page.locator('.p-dropdown-item', { hasText: 'неактивен' }).click({ force: true })
  await page.keyboard.press('Escape')
  assert.equal(await page.locator('[data-testid=nt-type] .p-dropdown-label').innerText(), 'Новая заявка в друзья (friend_request_new)')

  // Each rule alone disables the send; mending it enables it again.
  await page.locator('[data-testid=nt-title]').fill('   ')
  assert.equal(await disabled(page), true, 'a title of blanks')
  await page.locator('[data-testid=nt-title]').fill('Привет')
  await page.locator(channel('in_app')).click()
  assert.equal(await disabled(page), true, 'no channel')
  await page.locator(channel('telegram')).click()
  assert.equal(await disabled(page), false)
  await audience(page, 'specific')
  assert.equal(await page.locator('[data-testid=nt-users]').getAttribute('placeholder'), 'например: 1, 42, lynx204, ivan')
  assert.equal(await disabled(page), true, '"specific" with a blank box')
  await page.locator('[data-testid=nt-users]').fill('  ')
  assert.equal(await disabled(page), true, '"specific" with blanks')
  await page.locator('[data-testid=nt-users]').fill('ivan')
  assert.equal(await disabled(page), false)
  await audience(page, 'all')
  assert.deepEqual(await page.locator('[data-testid=nt-confirm-box]').innerText().then(t => t.split('\n').filter(Boolean)),
    ['Я подтверждаю: разослать ВСЕМ активным юзерам', 'При запросе бэк ещё раз проверит лимит 200, иначе откажется.'])
  assert.equal(await disabled(page), true, '"all" unconfirmed')
  await confirm(page)
  assert.equal(await disabled(page), false)
  await audience(page, 'specific')
  await audience(page, 'all')
  assert.equal(await ticked(page, '[data-testid=nt-confirm-box]'), false)
  assert.equal(await disabled(page), true)
})

test('the count: the preview lines, the limit of 200, a switch removes it, a late answer is dropped', async () => {
  const page = await consolePage()
  await audience(page, 'specific')
  await page.locator('[data-testid=nt-users]').fill(' 1, ivan ')
  await count(page)
  assert.deepEqual(calls(PREVIEW)[0].body, { audience: 'specific', user_query: ' 1, ivan ' })
  assert.equal(await previewText(page), 'Найдено: 3 юзер(ов). Первые: player, moderator, #42')
  assert.equal(await page.locator('[data-testid=nt-preview] b').innerText(), '3')

  for (const [preview, text, limited] of [
    [{ count: 350, preview: users(10) }, `Найдено: 350 юзер(ов). Первые: ${users(10).map(u => u.nickname).join(', ')} … и ещё 340`, true],
    [{ count: 0, preview: [] }, 'Найдено: 0 юзер(ов).', false],
    [{ count: 200, preview: users(10) }, `Найдено: 200 юзер(ов). Первые: ${users(10).map(u => u.nickname).join(', ')} … и ещё 190`, false],
    [{ count: 201, preview: users(2) }, 'Найдено: 201 юзер(ов). Первые: u1, u2 … и ещё 199', true],
  ]) {
    await setPreview(preview)
    await count(page)
    const [line, ...rest] = (await previewText(page)).split('\n')
    assert.equal(line.trim(), text.trim(), text)
    assert.deepEqual(rest, limited ? ['⚠ Слишком много для теста (лимит 200). Для массовых рассылок — отдельный «Marketing broadcast» (будет позже).'] : [], text)
    assert.equal(await disabled(page), limited, text)
  }
  // Changing the users text removes the preview, and with it the block.
  await page.locator('[data-testid=nt-users]').fill(' 1, ivan, olga')
  assert.equal(await page.locator('[data-testid=nt-preview]').count(), 0)
  assert.equal(await disabled(page), false)

  // "all": the count with its confirmation; switching away removes both.
  await audience(page, 'all')
  await confirm(page)
  await setPreview({ count: 5, preview: users(5) })
  await count(page)
  assert.deepEqual(calls(PREVIEW).at(-1).body, { audience: 'all', user_query: ' 1, ivan, olga' })
  assert.equal(await ticked(page, '[data-testid=nt-confirm-box]'), true)
  await audience(page, 'specific')
  await audience(page, 'all')
  assert.equal(await page.locator('[data-testid=nt-preview]').count(), 0)
  assert.equal(await ticked(page, '[data-testid=nt-confirm-box]'), false)

  // A count asked for one audience that answers after a switch shows nothing.
  await world.fixture.control('delay', { path: PREVIEW, hold: true })
  const before = calls(PREVIEW).length
  await page.locator('[data-testid=nt-count]').click()
  await until(() => calls(PREVIEW).length === before + 1, 'the held count')
  await audience(page, 'specific')
  const answered = page.waitForResponse(r => r.url().includes('/audience-preview/'))
  await world.fixture.control('release', { path: PREVIEW })
  await answered
  await page.waitForFunction(() => !document.querySelector('[data-testid=nt-count]').disabled)
  assert.equal(await page.locator('[data-testid=nt-preview]').count(), 0)
  assert.equal(await disabled(page), false)
})

test('the send: the body in order, the result, a second send to all needs a tick, a double click, the error', async () => {
  const page = await consolePage()
  await page.locator(channel('in_app')).click()
  await page.locator(channel('email')).click()
  await page.locator(channel('in_app')).click()
  await audience(page, 'specific')
  await page.locator('[data-testid=nt-users]').fill(' 42, ivan ')
  await audience(page, 'all')
  await confirm(page)
  await sendButton(page).click()
  await page.locator('[data-testid=nt-result]').waitFor()
  assert.deepEqual(Object.entries(calls(SEND)[0].body), [
    ['type_code', 'friend_request_new'], ['channels', ['email', 'in_app']], ['title', 'Тест уведомления'],
    ['body', 'Это тестовая нотификация из админки.'], ['audience', 'all'], ['user_query', ' 42, ivan '], ['confirm_all_users', true],
  ])
  assert.equal(await page.locator('[data-testid=nt-result] h5').innerText(), 'Результат')
  assert.equal(await page.locator('[data-testid=nt-result-line]').innerText(), 'Обработано юзеров: 3, успешных доставок: 5.')
  assert.deepEqual(await page.locator('[data-testid=nt-channel-card]').evaluateAll(cs => cs.map(c => [...c.children].map(l => `${l.textContent}|${l.className}`))), [
    ['В приложении|nt-card-head', 'sent: 3|nt-status-sent nt-count', 'skipped: 0|nt-status-skipped nt-count', 'failed: 0|nt-status-failed nt-count'],
    ['Email|nt-card-head', 'sent: 2|nt-status-sent nt-count', 'skipped: 0|nt-status-skipped nt-count', 'failed: 1|nt-status-failed nt-count'],
    ['push_android|nt-card-head', 'sent: 0|nt-status-sent nt-count', 'skipped: 3|nt-status-skipped nt-count', 'failed: 0|nt-status-failed nt-count'],
  ])
  const details = page.locator('[data-testid=nt-details]')
  assert.equal(await details.evaluate(d => d.open), false)
  assert.equal(await details.locator('summary').innerText(), 'По каждому юзеру (preview)')
  await details.locator('summary').click()
  assert.deepEqual(await details.locator('th').allInnerTexts(), ['user_id', 'event_id', 'каналы → статусы'])
  assert.deepEqual(await page.locator('[data-testid=nt-detail]').evaluateAll(rs => rs.map(r => [r.children[0].textContent, r.children[1].textContent,
    ...[...r.querySelectorAll('[data-testid=nt-chip]')].map(c => `${c.textContent}|${c.className.replace('nt-chip ', '')}|${c.getAttribute('title') ?? ''}`)])), [
    ['1', 'ev-1', 'in_app: sent|nt-status-sent|', 'email: failed (smtp down)|nt-status-failed|smtp down'],
    ['2', 'ev-2', 'in_app: sent|nt-status-sent|', 'email: pending|nt-status-pending|', 'push_android: skipped (<b>no device</b>)|nt-status-skipped|<b>no device</b>'],
    ['42', 'ev-3', 'in_app: queued|nt-status-plain|'],
  ])
  assert.equal(await page.locator('[data-testid=nt-result] b b').count(), 0)

  // The tick went with that send: the next one to all needs its own; the rest of the form stays.
  assert.equal(await ticked(page, '[data-testid=nt-confirm-box]'), false)
  assert.equal(await disabled(page), true)
  assert.equal(await ticked(page, channel('email')), true)
  await audience(page, 'specific')
  assert.equal(await page.locator('[data-testid=nt-users]').inputValue(), ' 42, ivan ')

  // A double click while the send is out sends once.
  await world.fixture.control('delay', { path: SEND, hold: true })
  await sendButton(page).dblclick()
  await until(() => calls(SEND).length === 2, 'the second send')
  await new Promise(resolve => setTimeout(resolve, 200))
  assert.equal(await page.locator('[data-testid=nt-result]').count(), 0, 'the previous result goes when a send starts')
  await world.fixture.control('release', { path: SEND })
  await page.locator('[data-testid=nt-result]').waitFor()
  assert.equal(calls(SEND).length, 2)

  await world.fixture.control('fail', { path: SEND, status: 400, body: { error: 'limit' }, times: 1 })
  await sendButton(page).click()
  await page.locator('[data-testid=nt-error]').waitFor()
  assert.equal(await page.locator('[data-testid=nt-error]').innerText(), 'Ошибка: limit')
  assert.equal(await page.locator('[data-testid=nt-result]').count(), 0)
  assert.equal(calls(SEND).length, 3, 'a refused send is not repeated')
})

test('a failed meta read still opens the form with the default type and channel, and they can be sent', async () => {
  await world.fixture.control('fail', { path: '/api/admin/notifications-test/meta/', status: 500, times: 2 })
  const page = await consolePage()
  assert.equal(await page.locator('[data-testid=nt-channel]').count(), 0)
  await sendButton(page).click()
  await page.locator('[data-testid=nt-result]').waitFor()
  assert.deepEqual([calls(SEND)[0].body.type_code, calls(SEND)[0].body.channels, calls(SEND)[0].body.audience], ['friend_request_new', ['in_app'], 'me'])
  // Without the meta a card is headed by its code.
  assert.deepEqual(await page.locator('[data-testid=nt-channel-card] .nt-card-head').allInnerTexts(), ['in_app', 'email', 'push_android'])
})
