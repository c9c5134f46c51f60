// The discussion of an achievement in Chromium against the fixture backend:
// posting with a type and a link, address refusals, type votes, replies,
// deletion, complaints, and what a visitor is told.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, waitFor } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const PAGE = '/games/7/achivements/view/15'
const writes = () => suite.requests(r => r.method !== 'GET' && r.path.startsWith('/api/game/'))
  .map(r => ({ method: r.method, path: r.path, query: r.query, body: r.body }))
const commentReads = () => suite.requests(r => r.method === 'GET' && r.path.endsWith('/comments/')).length

async function openDiscussion({ signedIn = true } = {}) {
  const page = await world.page()
  if (signedIn) await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, PAGE)
  await page.getByTestId('achievement-card').waitFor()
  return page
}

const comment = (page, id) => page.locator(`[data-comment-id="${id}"]`)
async function toast(page, summary, detail) {
  const message = page.locator('.p-toast-message').filter({ hasText: summary }).filter({ hasText: detail })
  await message.first().waitFor()
}

test('posting "Hello" as advice sends the comment, then the type vote, reloads and shows the success toast', async () => {
  const page = await openDiscussion()
  await page.getByTestId('comment-text').fill('  Hello  ')
  await page.getByTestId('type-advice').click()
  await page.getByTestId('comment-send').click()
  await toast(page, 'Успешно', 'Комментарий добавлен')
  assert.deepEqual(writes(), [
    { method: 'POST', path: '/api/game/public/achievement/15/comments/', query: '', body: { content: '  Hello  ' } },
    { method: 'POST', path: '/api/game/public/achievement/comment/900/type-vote/', query: '', body: { comment_type: 'advice', vote_choice: 'is_type' } },
  ])
  await comment(page, 900).getByText('Hello').waitFor()
  assert.equal(await page.getByTestId('comment-text').inputValue(), '')
  await page.close()
})

for (const [name, fill, summary, detail] of [
  ['a blank text', { text: '   ' }, 'Пусто', 'Пожалуйста, напишите комментарий'],
  ['a link without an address', { text: 'Гайд', link: true, title: 'Гайд' }, 'Нужна ссылка', 'Добавьте URL для ссылки'],
  ['a javascript: address', { text: 'Гайд', link: true, url: 'javascript:alert(1)', title: 'Гайд' }, 'Некорректная ссылка', 'Проверьте правильность адреса и попробуйте снова'],
  ['a javascript:// address in mixed case', { text: 'Гайд', link: true, url: 'JaVaScRiPt://%0aalert(1)', title: 'Гайд' }, 'Некорректная ссылка', 'Проверьте правильность адреса и попробуйте снова'],
  ['a link without a title', { text: 'Гайд', link: true, url: 'guides.example' }, 'Название обязательно', 'Добавьте название для ссылки'],
]) {
  test(`${name} is refused with "${summary}" and nothing is sent`, async () => {
    const page = await openDiscussion()
    await page.getByTestId('comment-text').fill(fill.text)
    if (fill.link) {
      await page.getByTestId('type-useful_link').click()
      if (fill.url) await page.getByTestId('link-url').fill(fill.url)
      if (fill.title) await page.getByTestId('link-title').fill(fill.title)
    }
    await page.getByTestId('comment-send').click()
    await toast(page, summary, detail)
    assert.deepEqual(writes(), [])
    await page.close()
  })
}

test('a link typed as "//guides.example/x" is sent with https:// and its trimmed title', async () => {
  const page = await openDiscussion()
  await page.getByTestId('comment-text').fill('Карта маяков')
  await page.getByTestId('type-useful_link').click()
  await page.getByTestId('link-url').fill('//guides.example/x')
  await page.getByTestId('link-title').fill('  Карта  ')
  await page.getByTestId('comment-send').click()
  await toast(page, 'Успешно', 'Комментарий добавлен')
  assert.deepEqual(writes()[0].body, { content: 'Карта маяков', link_url: 'https://guides.example/x', link_title: 'Карта' })
  const link = comment(page, 900).getByTestId('comment-link').locator('a')
  assert.equal(await link.getAttribute('href'), 'https://guides.example/x')
  assert.equal(await link.getAttribute('rel'), 'noopener noreferrer')
  await page.close()
})

test('links another player stored with file: or smb: are shown as text, never followed', async () => {
  const page = await openDiscussion()
  for (const [url, title] of [['file:///C:/Windows/win.ini', 'Сохранение'], ['smb://fileserver/share/save.dat', 'Общая папка']]) {
    await page.getByTestId('comment-text').fill(`Ссылка ${title}`)
    await page.getByTestId('type-useful_link').click()
    await page.getByTestId('link-url').fill(url)
    await page.getByTestId('link-title').fill(title)
    await page.getByTestId('comment-send').click()
    await page.locator('[data-testid="comment-link"]', { hasText: title }).waitFor()
  }
  for (const title of ['Сохранение', 'Общая папка']) {
    const shown = page.locator('[data-testid="comment-link"]', { hasText: title })
    assert.equal(await shown.locator('a').count(), 0, title)
  }
  assert.equal(await page.locator('a[href^="file:" i], a[href^="smb:" i]').count(), 0)
  await page.close()
})

test('stored links: a hidden javascript: address has no href, a safe one keeps it; markup in text stays text', async () => {
  const page = await openDiscussion({ signedIn: false })
  const dangerous = comment(page, 503).getByTestId('comment-link')
  assert.equal((await dangerous.innerText()).trim(), 'Опасная ссылка')
  assert.equal(await dangerous.locator('a').count(), 0)
  assert.equal(await page.locator('a[href*="cript:" i]').count(), 0)
  assert.equal(await comment(page, 504).getByTestId('comment-link').locator('a').getAttribute('href'), 'https://www.guides.example/lighthouses')
  assert.equal((await comment(page, 504).getByTestId('comment-link').innerText()).trim(), 'guides.example/lighthouses')
  assert.equal(await comment(page, 505).getByTestId('comment-text-shown').innerText(), '<img src=x onerror="window.__injected=1"> без разметки')
  assert.equal(await page.evaluate(() => window.__injected), undefined)
  // Author badges: the crown wins over the platinum; a finisher gets the check.
  assert.equal(await comment(page, 503).getByTestId('author-badge').getAttribute('title'), 'Этот игрок получил все достижения')
  assert.equal(await comment(page, 501).getByTestId('author-badge').getAttribute('title'), 'Этот игрок прошёл игру')
  assert.equal(await comment(page, 503).getByTestId('author-name').innerText(), 'keeper')
  await page.close()
})

test('voting "yes" twice on the dominant type sends POST, then DELETE with the type in the query', async () => {
  const page = await openDiscussion()
  const yes = comment(page, 501).getByTestId('vote-yes')
  await yes.click()
  await page.waitForFunction(() => document.querySelector('[data-comment-id="501"] [data-testid=vote-yes]').classList.contains('marked'))
  assert.equal(await comment(page, 501).getByTestId('vote-net').innerText(), '+4')
  await yes.click()
  await page.waitForFunction(() => !document.querySelector('[data-comment-id="501"] [data-testid=vote-yes]').classList.contains('marked'))
  assert.deepEqual(writes(), [
    { method: 'POST', path: '/api/game/public/achievement/comment/501/type-vote/', query: '', body: { comment_type: 'advice', vote_choice: 'is_type' } },
    { method: 'DELETE', path: '/api/game/public/achievement/comment/501/type-vote/', query: '?comment_type=advice', body: undefined },
  ])
  await page.close()
})

test('own comments alone can be deleted, after the confirmation', async () => {
  const page = await openDiscussion()
  assert.equal(await page.getByTestId('comment-delete').count(), 1)
  await comment(page, 502).getByTestId('comment-delete').click()
  const dialog = page.locator('.p-confirm-dialog')
  await dialog.getByText('Вы уверены, что хотите удалить этот комментарий?').waitFor()
  await dialog.getByRole('button', { name: 'Нет' }).click()
  assert.deepEqual(writes(), [])
  await comment(page, 502).getByTestId('comment-delete').click()
  await dialog.getByRole('button', { name: 'Да' }).click()
  await toast(page, 'Успешно', 'Комментарий удалён')
  assert.deepEqual(writes().map(w => `${w.method} ${w.path}`), ['DELETE /api/game/public/achievement/comment/502/'])
  await comment(page, 502).waitFor({ state: 'detached' })
  await page.close()
})

test('"Пожаловаться" opens the support dialog with the complaint prefilled', async () => {
  const page = await openDiscussion()
  await comment(page, 501).getByTestId('report').click()
  await page.getByTestId('support-create').waitFor()
  assert.equal(await page.getByTestId('support-subject').inputValue(), 'Жалоба на комментарий к достижению')
  assert.equal(await page.getByTestId('support-message').inputValue(),
    'Комментарий ID: 501\nТекст: «Маяки отмечены на карте после второй главы.»\n\nПричина:\n')
  await page.close()
})

test('a reply is sent as typed; a failed reload after it keeps the list shown', async () => {
  const page = await openDiscussion()
  const before = await page.getByTestId('comment').count()
  await world.fixture.control('fail', { method: 'GET', path: '/api/game/public/achievement/15/comments/', status: 500 })
  const reads = commentReads()
  await comment(page, 501).getByTestId('reply-open').click()
  await comment(page, 501).getByTestId('reply-send').click()
  await toast(page, 'Пусто', 'Пожалуйста, напишите ответ')
  await comment(page, 501).getByTestId('reply-text').fill('Нашёл, спасибо')
  await comment(page, 501).getByTestId('reply-send').click()
  await toast(page, 'Успешно', 'Ответ добавлен')
  await waitFor(() => commentReads() > reads)
  assert.deepEqual(writes(), [{ method: 'POST', path: '/api/game/public/achievement/comment/501/reply/', query: '', body: { content: 'Нашёл, спасибо' } }])
  assert.equal(await page.getByTestId('comment').count(), before)
  assert.equal(await page.getByTestId('no-comments').count(), 0)
  await page.close()
})

test('a failing post shows the backend detail and keeps what was typed', async () => {
  await world.fixture.control('fail', { method: 'POST', path: '/api/game/public/achievement/15/comments/', status: 400, body: { detail: 'Слишком часто' } })
  const page = await openDiscussion()
  await page.getByTestId('comment-text').fill('Hello')
  await page.getByTestId('comment-send').click()
  await toast(page, 'Ошибка', 'Слишком часто')
  assert.equal(await page.getByTestId('comment-text').inputValue(), 'Hello')
  await page.close()
})

test('a visitor sees the sign-in notice; vote, classify, reply and complaint answer "Требуется авторизация"', async () => {
  const page = await openDiscussion({ signedIn: false })
  const notice = page.getByTestId('sign-in-notice')
  assert.equal((await notice.innerText()).trim(), 'Для комментирования необходимо войти в систему')
  assert.equal(await notice.locator('a').getAttribute('href'), '/account/auth')
  assert.equal(await page.getByTestId('comment-form').count(), 0)
  for (const [act, detail] of [
    [() => comment(page, 501).getByTestId('vote-yes').click(), 'Войдите, чтобы голосовать за тип комментария'],
    [() => comment(page, 505).getByTestId('classify-advice').click(), 'Войдите, чтобы выделять советы и вопросы'],
    [async () => { await comment(page, 501).getByTestId('reply-open').click(); await comment(page, 501).getByTestId('reply-send').click() }, 'Пожалуйста, войдите в систему для ответа'],
    [() => comment(page, 501).getByTestId('report').click(), 'Пожалуйста, войдите в систему'],
  ]) {
    await act()
    await toast(page, 'Требуется авторизация', detail)
  }
  assert.deepEqual(writes(), [])
  assert.equal(await page.getByTestId('support-create').count(), 0)
  await page.close()
})

test('highlights: a tab per type with positive votes, best first', async () => {
  const page = await openDiscussion({ signedIn: false })
  assert.deepEqual((await page.getByTestId('highlight-tab').allInnerTexts()).map(t => t.replace(/\s+/g, ' ').trim()), ['Советы 1', 'Вопросы 1', 'Ссылки 1'])
  await page.getByTestId('highlight-tab').nth(2).click()
  const card = page.getByTestId('highlight-card')
  assert.ok((await card.innerText()).includes('Ссылка #1'))
  assert.equal(await card.locator('a').getAttribute('href'), 'https://www.guides.example/lighthouses')
  await page.close()
})

test('one reply form stands open at a time and a posted comment closes it; "Перейти" marks the comment its card names', async () => {
  const page = await openDiscussion()
  await comment(page, 501).getByTestId('reply-open').click()
  await comment(page, 505).getByTestId('reply-open').click()
  await comment(page, 505).getByTestId('reply-form').waitFor()
  assert.equal(await page.getByTestId('reply-form').count(), 1)
  await page.getByTestId('comment-text').fill('Hello')
  await page.getByTestId('comment-send').click()
  await toast(page, 'Успешно', 'Комментарий добавлен')
  assert.equal(await page.getByTestId('reply-form').count(), 0)

  await page.getByTestId('highlight-card').getByRole('button', { name: 'Перейти' }).click()
  await page.locator('[data-comment-id="501"].highlighted').waitFor()
  assert.equal(await page.locator('[data-testid=comment].highlighted').count(), 1)
  await page.close()
})

// Where the keyboard's next key goes: the control's test id, its comment and its text.
const caret = page => page.evaluate(() => {
  const e = document.activeElement
  return {
    on: e === document.body ? 'body' : e?.dataset.testid ?? e?.tagName,
    comment: Number(e?.closest('[data-comment-id]')?.dataset.commentId ?? 0),
    text: e instanceof HTMLTextAreaElement || e instanceof HTMLInputElement ? e.value : null,
  }
})

test('by keyboard, Enter on "Ответить" puts the caret in the reply box, and Tab goes on to its "Отправить"; "Отмена" gives it back to "Ответить"', async () => {
  const page = await openDiscussion()
  await comment(page, 501).getByTestId('reply-open').focus()
  await page.keyboard.press('Enter')
  await comment(page, 501).getByTestId('reply-form').waitFor()
  assert.deepEqual(await caret(page), { on: 'reply-text', comment: 501, text: '' })
  await page.keyboard.type('Черновик')
  await page.keyboard.press('Tab')
  assert.deepEqual(await caret(page), { on: 'reply-send', comment: 501, text: null })
  await page.keyboard.press('Tab')
  await page.keyboard.press('Enter')
  await comment(page, 501).getByTestId('reply-form').waitFor({ state: 'detached' })
  assert.deepEqual(await caret(page), { on: 'reply-open', comment: 501, text: null })
  // The unsent text waits in the box that opens again.
  await page.keyboard.press('Enter')
  await comment(page, 501).getByTestId('reply-form').waitFor()
  assert.deepEqual(await caret(page), { on: 'reply-text', comment: 501, text: 'Черновик' })
  await page.close()
})

// After "Отправить" the caret is where the next key makes sense: a sent
// comment leaves it in the emptied box, for the next one; a sent reply on the
// "Ответить" that opened its (now closed) box; a failed send in the box with
// the text to mend.
test('by keyboard, after "Отправить" of a comment or a reply the caret is never left on the page', async () => {
  const replyPath = '/api/game/public/achievement/comment/501/reply/'
  const cases = [
    { name: 'a comment sent', form: 'comment', toast: ['Успешно', 'Комментарий добавлен'], caret: { on: 'comment-text', comment: 0, text: '' } },
    { name: 'a comment that fails', form: 'comment', fail: '/api/game/public/achievement/15/comments/', toast: ['Ошибка', 'Слишком часто'], caret: { on: 'comment-text', comment: 0, text: 'Hello' } },
    { name: 'a blank comment', form: 'comment', text: '   ', toast: ['Пусто', 'Пожалуйста, напишите комментарий'], caret: { on: 'comment-text', comment: 0, text: '   ' } },
    { name: 'a reply sent', form: 'reply', toast: ['Успешно', 'Ответ добавлен'], caret: { on: 'reply-open', comment: 501, text: null } },
    { name: 'a reply that fails', form: 'reply', fail: replyPath, toast: ['Ошибка', 'Слишком часто'], caret: { on: 'reply-text', comment: 501, text: 'Hello' } },
    { name: 'a blank reply', form: 'reply', text: '   ', toast: ['Пусто', 'Пожалуйста, напишите ответ'], caret: { on: 'reply-text', comment: 501, text: '   ' } },
  ]
  for (const { name, form, fail, text = 'Hello', toast: [summary, detail], caret: expected } of cases) {
    await suite.reset()
    if (fail) await world.fixture.control('fail', { method: 'POST', path: fail, status: 400, body: { detail: 'Слишком часто' } })
    const page = await openDiscussion()
    if (form === 'reply') {
      await comment(page, 501).getByTestId('reply-open').focus()
      await page.keyboard.press('Enter')
    } else {
      await page.getByTestId('comment-text').focus()
    }
    await page.keyboard.type(text)
    // On to "Отправить": past the type buttons of a comment, straight from a reply's box.
    const send = form === 'reply' ? 'reply-send' : 'comment-send'
    for (let press = 0; press < 6 && (await caret(page)).on !== send; press++) await page.keyboard.press('Tab')
    assert.equal((await caret(page)).on, send, name)
    await page.keyboard.press('Enter')
    await toast(page, summary, detail)
    assert.deepEqual(await caret(page), expected, name)
    await page.close()
  }
})

// The page's next turns: whatever further presses would have started has started by then.
const pageTurns = page => page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))

test('a triple press on a write while its answer is held sends it once and shows it once', async () => {
  const cases = [
    {
      name: 'a reply\'s "Отправить"', path: '/api/game/public/achievement/comment/501/reply/',
      async ready(page) {
        await comment(page, 501).getByTestId('reply-open').click()
        await comment(page, 501).getByTestId('reply-text').fill('Один ответ')
      },
      control: page => comment(page, 501).getByTestId('reply-send'),
      async shown(page) {
        await toast(page, 'Успешно', 'Ответ добавлен')
        assert.equal(await comment(page, 501).getByTestId('reply').filter({ hasText: 'Один ответ' }).count(), 1)
      },
    },
    {
      name: 'a vote on the dominant type', path: '/api/game/public/achievement/comment/501/type-vote/',
      control: page => comment(page, 501).getByTestId('vote-yes'),
      async shown(page) {
        await page.waitForFunction(() => document.querySelector('[data-comment-id="501"] [data-testid=vote-yes]').classList.contains('marked'))
        assert.equal(await comment(page, 501).getByTestId('vote-net').innerText(), '+4')
      },
    },
    {
      name: 'a classification', path: '/api/game/public/achievement/comment/503/type-vote/',
      control: page => comment(page, 503).getByTestId('classify-advice'),
      async shown(page) {
        await comment(page, 503).getByTestId('vote-net').waitFor()
        assert.equal(await comment(page, 503).getByTestId('vote-net').innerText(), '+1')
      },
    },
  ]
  for (const { name, path, ready, control, shown } of cases) {
    await suite.reset()
    const page = await openDiscussion()
    await ready?.(page)
    await world.fixture.control('delay', { path, hold: true })
    await control(page).click({ clickCount: 3 })
    await waitFor(() => writes().length > 0)
    await pageTurns(page)
    assert.equal(writes().length, 1, `${name}: one write while held`)
    await world.fixture.control('release', { path })
    await shown(page)
    await pageTurns(page)
    assert.equal(writes().length, 1, `${name}: one write in all`)
    await page.close()
  }
})
