// The support widget against the fixture's support API, in Chromium.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { open, seedSession, until, waitForPath } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { deploymentFile } from './lib/paths.mjs'

const suite = pageSuite()
const { world, sent } = suite

const supportRequests = () => suite.requests(r => r.path.startsWith('/api/support'))
const sleep = ms => new Promise(r => setTimeout(r, ms))
const title = page => page.getByTestId('support-title').innerText()
const ruDate = iso => new Date(iso).toLocaleString('ru-RU', { day: '2-digit', month: '2-digit', hour: '2-digit', minute: '2-digit', hour12: false })

// The support store as other pages reach it.
function store(page, action, arg) {
  return page.evaluate(([a, v]) => {
    const s = document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get('support')
    if (a === 'state') return { isOpen: s.isOpen, view: s.view, selectedTicketId: s.selectedTicketId, prefill: s.prefill }
    return void s[a](v)
  }, [action, arg ?? null])
}

async function visitor() {
  await suite.reset()
  const page = await world.page()
  await open(page, world.web.url, '/welcome')
  return page
}

async function signedIn() {
  await suite.reset()
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/user/dashboard')
  return page
}

async function openTicket(page, subject) {
  await page.getByTestId('support-ticket').filter({ hasText: subject }).click()
}

test('signed out, every way in shows the sign-in panel with the mailbox and asks nothing', async () => {
  const mailbox = JSON.parse(readFileSync(deploymentFile, 'utf8')).web.supportEmail
  const page = await visitor()
  for (const how of ['button', 'prefill']) {
    if (how === 'button') await page.getByTestId('support-button').click()
    else await store(page, 'open', { category: 'bug', subject: 'Ошибка', message: 'Что случилось:' })
    const panel = page.getByTestId('support-signed-out')
    await panel.waitFor()
    assert.equal(await title(page), 'Поддержка', how)
    assert.match(await panel.innerText(), /Чтобы написать в поддержку, нужно войти в аккаунт\./)
    assert.equal(await page.getByTestId('support-signed-out').getByRole('link', { name: 'Войти' }).getAttribute('href'), '/account/auth')
    const mail = page.getByRole('link', { name: mailbox })
    assert.equal(await mail.getAttribute('href'), `mailto:${mailbox}`)
    assert.equal(await page.getByTestId('support-back').count(), 0)
    await page.keyboard.press('Escape')
    await panel.waitFor({ state: 'detached' })
    assert.deepEqual(await store(page, 'state'), { isOpen: false, view: 'list', selectedTicketId: null, prefill: null })
  }
  assert.equal(supportRequests().length, 0)
  await page.close()
})

test('the list: cards with status, category and date; a failed read says it failed, not that there are none', async () => {
  const page = await signedIn()
  await page.getByTestId('support-button').click()
  await page.getByTestId('support-ticket').first().waitFor()
  assert.equal(await title(page), 'Мои обращения')
  const cards = (await page.getByTestId('support-ticket').allInnerTexts()).map(t => t.split(/\s*\n\s*/))
  assert.deepEqual(cards, [
    ['Не грузится библиотека', 'Открыт', 'Баг', ruDate('2026-03-06T14:07:00Z')],
    ['Идея для карточки', 'Закрыт', 'Предложение', ruDate('2026-02-01T10:00:00Z')],
  ])
  assert.equal(sent('GET', '/api/support/tickets/')[0].query, '?page=1&per_page=20')
  assert.equal(sent('GET', '/api/support/tickets/')[0].headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)

  // The floating button closes an open dialog; a failed read on reopening says so.
  for (const failure of [{ status: 500 }, { status: 502, body: 'Bad Gateway' }]) {
    await page.getByTestId('support-button').click()
    await page.getByTestId('support-list').waitFor({ state: 'detached' })
    await world.fixture.control('fail', { method: 'GET', path: '/api/support/tickets/', times: 1, ...failure })
    await page.getByTestId('support-button').click()
    await page.getByTestId('support-list-failed').waitFor()
    assert.equal(await page.getByTestId('support-list-failed').innerText(), 'Не удалось загрузить обращения. Попробуйте открыть список позже.')
    assert.equal(await page.getByText('У вас пока нет обращений.').count(), 0)
    assert.equal(await page.getByTestId('support-new').isVisible(), true)
  }
  await page.close()
})

test('creating: a 400 shows its detail and keeps the form; a success opens the new ticket', async () => {
  const page = await signedIn()
  await page.getByTestId('support-button').click()
  await page.getByTestId('support-new').click()
  assert.equal(await title(page), 'Новое обращение')

  await page.getByTestId('support-submit').click()
  await sleep(200)
  assert.equal(sent('POST', '/api/support/tickets/').length, 0, 'empty required fields block the form')

  await page.getByTestId('support-subject').fill(' Не работает поиск ')
  await page.getByTestId('support-message').fill('Шаги:\n1. ввести "hal"')
  await world.fixture.control('fail', { method: 'POST', path: '/api/support/tickets/', status: 400, body: { detail: 'Слишком много обращений за час' }, times: 1 })
  await page.getByTestId('support-submit').click()
  await page.getByTestId('support-error').waitFor()
  assert.equal(await page.getByTestId('support-error').innerText(), 'Слишком много обращений за час')
  assert.equal(await page.getByTestId('support-subject').inputValue(), ' Не работает поиск ')

  await page.getByTestId('support-submit').click()
  await page.getByTestId('support-ticket-subject').waitFor()
  assert.equal(await title(page), 'Обращение')
  assert.equal(await page.getByTestId('support-ticket-subject').innerText(), 'Не работает поиск')
  assert.deepEqual(sent('POST', '/api/support/tickets/')[1].body, {
    category: 'bug', subject: ' Не работает поиск ', message: 'Шаги:\n1. ввести "hal"', project: 'nrvls-hub',
  })
  assert.equal(await page.getByTestId('support-message-bubble').innerText().then(t => t.split('\n').slice(0, 2).join('\n')), 'Шаги:\n1. ввести "hal"')
  await page.close()
})

// The kit's drop-down keeps Escape to itself, its list open or not.
test('Escape in the new-ticket form: on the open "Категория" list it shuts the list, then closes the dialog, as from "Тема"', async () => {
  const cases = [
    // [where the caret is, the field, the category list opened first]
    ['the category list', '#support-category', true],
    ['the category field, its list shut', '#support-category', false],
    ['the subject', '#support-subject', false],
  ]
  for (const [where, field, listOpen] of cases) {
    const page = await signedIn()
    await page.getByTestId('support-button').click()
    await page.getByTestId('support-new').click()
    await page.locator(field).focus()
    if (listOpen) {
      const list = page.getByRole('listbox')
      await page.keyboard.press('ArrowDown')
      await list.waitFor()
      await page.keyboard.press('Escape')
      await list.waitFor({ state: 'detached' })
      assert.equal((await store(page, 'state')).isOpen, true, `${where}: the first Escape shuts only the list`)
      assert.ok(await page.getByTestId('support-create').isVisible(), where)
    }
    await page.keyboard.press('Escape')
    await page.getByTestId('support-create').waitFor({ state: 'detached' })
    assert.deepEqual(await store(page, 'state'), { isOpen: false, view: 'list', selectedTicketId: null, prefill: null }, where)
    await page.close()
  }
})

test('a prefill opens the create form filled from it; a category alone leaves the texts empty', async () => {
  const cases = [
    [{ category: 'complaint' }, 'Жалоба', '', ''],
    [{ subject: 'Баг на странице игры', message: 'Что не так:\n' }, 'Баг', 'Баг на странице игры', 'Что не так:\n'],
  ]
  for (const [prefill, category, subject, message] of cases) {
    const page = await signedIn()
    await store(page, 'open', prefill)
    await page.getByTestId('support-create').waitFor()
    assert.equal(await page.getByTestId('support-category').innerText(), category)
    assert.equal(await page.getByTestId('support-subject').inputValue(), subject)
    assert.equal(await page.getByTestId('support-message').inputValue(), message)
    await page.close()
  }
})

test('a ticket: bubbles by sender, a trimmed reply, spaces keep send disabled; a closed ticket has no reply box', async () => {
  const page = await signedIn()
  await page.getByTestId('support-button').click()
  await openTicket(page, 'Не грузится библиотека')
  await page.getByTestId('support-ticket-subject').waitFor()
  const sides = await page.getByTestId('support-message-bubble').evaluateAll(els => els.map(e => [e.className.includes('--own') ? 'own' : 'team', getComputedStyle(e).alignSelf]))
  assert.deepEqual(sides, [['own', 'flex-end'], ['team', 'flex-start']])
  assert.match(await page.getByTestId('support-message-bubble').first().innerText(), /^Библиотека пустая\nс утра/)

  const send = page.getByTestId('support-send')
  await page.getByTestId('support-reply').fill('    ')
  assert.equal(await send.isDisabled(), true)
  await page.getByTestId('support-reply').fill('  Всё ещё пусто  ')
  await send.click()
  await page.getByText('Всё ещё пусто').waitFor()
  assert.deepEqual(sent('POST', '/api/support/tickets/11/messages/').map(r => r.body), [{ content: 'Всё ещё пусто' }])
  assert.equal(sent('GET', '/api/support/tickets/11/').length, 2, 'read again after the reply')
  assert.equal(await page.getByTestId('support-reply').inputValue(), '')

  // A 2xx that carries no JSON took the reply too: the box empties, nothing goes twice.
  await world.fixture.control('fail', { method: 'POST', path: '/api/support/tickets/11/messages/', status: 201, body: 'Created', times: 1 })
  await page.getByTestId('support-reply').fill('Ещё раз')
  await send.click()
  await until(() => sent('GET', '/api/support/tickets/11/').length === 3, 'the ticket read again')
  assert.equal(await page.getByTestId('support-reply').inputValue(), '')
  assert.equal(sent('POST', '/api/support/tickets/11/messages/').length, 2)

  await page.getByTestId('support-back').click()
  await openTicket(page, 'Идея для карточки')
  await page.getByTestId('support-closed').waitFor()
  assert.equal(await page.getByTestId('support-closed').innerText(), 'Обращение закрыто.')
  assert.equal(await page.getByTestId('support-reply').count(), 0)
  await page.close()
})

test('ticket B failing or arriving after A was opened: A never shows under B and no reply goes to A', async () => {
  const A = '/api/support/tickets/11/'
  const B = '/api/support/tickets/12/'
  const cases = [
    ['A read before, B fails', null, { fail: true }],
    ['A read late, B fails', 1200, { fail: true }],
    ['A read late, B read in time', 1200, { fail: false }],
  ]
  for (const [name, aDelay, b] of cases) {
    const page = await signedIn()
    await world.fixture.control('support-tickets', {
      account: 'regular',
      tickets: [
        { id: 11, subject: 'Обращение А', status: 'open', category: 'bug', messages: [{ id: 1, sender_type: 'user', content: 'Сообщение А' }] },
        { id: 12, subject: 'Обращение Б', status: 'open', category: 'help', messages: [{ id: 2, sender_type: 'admin', content: 'Сообщение Б' }] },
      ],
    })
    if (aDelay) await world.fixture.control('delay', { method: 'GET', path: A, ms: aDelay })
    if (b.fail) await world.fixture.control('fail', { method: 'GET', path: B, status: 500 })
    await page.getByTestId('support-button').click()
    await openTicket(page, 'Обращение А')
    if (!aDelay) {
      await page.getByText('Сообщение А').waitFor()
      await page.getByTestId('support-reply').fill('ответ для А')
    }
    await page.getByTestId('support-back').click()
    await openTicket(page, 'Обращение Б')
    if (b.fail) await page.getByTestId('support-ticket-failed').waitFor()
    else await page.getByText('Сообщение Б').waitFor()
    await sleep((aDelay ?? 0) + 300)

    assert.equal(await page.getByText('Сообщение А').count(), 0, name)
    assert.equal(await page.getByText('Обращение А').count(), 0, name)
    if (b.fail) {
      assert.equal(await page.getByTestId('support-ticket-failed').innerText(), 'Не удалось загрузить обращение.', name)
      assert.equal(await page.getByTestId('support-reply').count(), 0, name)
    } else {
      await page.getByTestId('support-reply').fill('ответ для Б')
      await page.getByTestId('support-send').click()
      await page.getByText('ответ для Б').last().waitFor()
      assert.deepEqual(sent('POST', '/api/support/tickets/12/messages/').map(r => r.body), [{ content: 'ответ для Б' }], name)
    }
    assert.equal(sent('POST', '/api/support/tickets/11/messages/').length, 0, name)
    await page.close()
  }
})

test('the sign-in link leaves the dialog open over the sign-in page', async () => {
  const page = await visitor()
  await page.getByTestId('support-button').click()
  await page.getByTestId('support-signed-out').getByRole('link', { name: 'Войти' }).click()
  await waitForPath(page, '/account/auth')
  assert.equal(await page.getByTestId('support-signed-out').isVisible(), true)
  await page.close()
})
