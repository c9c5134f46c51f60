// The private notes page in Chromium against the built client and the
// fixture backend: the list, the form, adding and deleting.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

// One page for the whole file.
let page
const suite = pageSuite({
  async prepare(world) {
    page = await world.page({ context: { timezoneId: 'Europe/Moscow' } })
    await seedSession(page, world.fixture.state.tokens.regular)
  },
})
const { world } = suite

const GAME = 'Северный предел'
const notesRequests = () => suite.requests(r => /^\/api\/account\/(all-notes|create-note|delete-note)\//.test(r.path))
  .map(r => `${r.method} ${r.path}`)
const kinds = () => page.locator('.game-notes-kind[aria-checked=true]').allInnerTexts()

async function openNotes(notes) {
  await suite.reset()
  if (notes) await world.fixture.control('notes', { game_id: 7, notes })
  await open(page, world.web.url, '/games/7/my-notes')
  await page.getByTestId('notes-form').waitFor()
  await until(() => notesRequests().length > 0, 'the list read')
  await page.waitForLoadState('networkidle')
}

test('no notes: the invitation, the notice and the form, no panel; adding a plus sends it, reloads and resets the form', async () => {
  await openNotes()
  const notes = page.getByTestId('game-notes')
  await notes.getByText('Не забудь и сохрани свои эмоции на момент прохождения').waitFor()
  assert.ok((await notes.innerText()).includes('для своей истории и сообщества'))
  await notes.getByText('на данный момент все заметки приватны').waitFor()
  assert.equal(await page.getByTestId('notes-panel').count(), 0)
  assert.deepEqual(await page.locator('.game-notes-kind').allInnerTexts(), ['Минус игры', 'Просто заметка', 'Плюс игры'])
  assert.deepEqual(await kinds(), ['Просто заметка'])
  assert.equal(await page.getByTestId('note-title').getAttribute('placeholder'), 'Название (необязательно)')
  assert.equal(await page.getByTestId('note-text').getAttribute('placeholder'), 'Расскажи о своих мыслях')
  assert.equal(await page.title(), `${GAME} — Мои заметки | Норвалис`)
  assert.equal(await page.locator('meta[name=description]').getAttribute('content'), 'Мои заметки по игре.')
  const listRead = world.fixture.state.requests.find(r => r.path === '/api/account/all-notes/')
  assert.deepEqual(listRead.body, { game_id: 7 })

  await page.getByText('Плюс игры').click()
  await page.getByText('Плюс игры').click()
  assert.deepEqual(await kinds(), ['Плюс игры'])
  await page.getByTestId('note-title').fill('Музыка')
  await page.getByTestId('note-text').fill('Саундтрек\nвеликолепен')
  await page.getByRole('button', { name: 'Добавить заметку' }).click()
  await page.getByTestId('note').waitFor()
  assert.deepEqual(notesRequests(), ['POST /api/account/all-notes/', 'POST /api/account/create-note/', 'POST /api/account/all-notes/'])
  const create = world.fixture.state.requests.find(r => r.path === '/api/account/create-note/')
  assert.deepEqual(create.body, { title: 'Музыка', notes: 'Саундтрек\nвеликолепен', note_type: 'plus', game: 7 })
  assert.equal(create.headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)
  assert.deepEqual(await kinds(), ['Просто заметка'])
  assert.equal(await page.getByTestId('note-title').inputValue(), '')
  assert.equal(await page.getByTestId('note-text').inputValue(), '')
  const note = page.getByTestId('note')
  assert.equal(await note.locator('.game-note').getAttribute('data-type'), 'plus')
  assert.equal(await note.locator('.game-note-title').innerText(), 'Музыка')
  assert.equal(await note.locator('.fa-face-grin-hearts').count(), 1)
  assert.equal(await page.getByTestId('notes-panel').evaluate(el => getComputedStyle(el).height), '300px')

  // Two adds without touching the kinds both go as plain notes; an empty text is sent too.
  await page.getByRole('button', { name: 'Добавить заметку' }).click()
  await until(() => notesRequests().length === 5, 'the second add and its reload')
  await page.getByRole('button', { name: 'Добавить заметку' }).click()
  await until(() => notesRequests().length === 7, 'the third add and its reload')
  const types = suite.requests(r => r.path === '/api/account/create-note/').map(r => [r.body.note_type, r.body.notes])
  assert.deepEqual(types, [['plus', 'Саундтрек\nвеликолепен'], ['normal', ''], ['normal', '']])
})

test('Enter in the title adds nothing and goes on to the text; only the button adds the note', async () => {
  await openNotes()
  await page.getByTestId('note-title').fill('Финал')
  await page.getByTestId('note-title').press('Enter')
  // The keys after Enter land in the text, so the form was neither sent nor cleared.
  await page.keyboard.type('Концовка удивила')
  assert.equal(await page.getByTestId('note-title').inputValue(), 'Финал')
  assert.equal(await page.getByTestId('note-text').inputValue(), 'Концовка удивила')
  await page.getByRole('button', { name: 'Добавить заметку' }).click()
  await page.getByTestId('note').waitFor()
  const creates = suite.requests(r => r.path === '/api/account/create-note/').map(r => r.body)
  assert.deepEqual(creates, [{ title: 'Финал', notes: 'Концовка удивила', note_type: 'normal', game: 7 }])
})

test('the cards: looks by kind, titles, the footer, and the trash can deleting at once', async () => {
  await openNotes([
    { title: 'Баги', notes: 'Мост проваливается', note_type: 'minus', timestamp: '2024-03-05T06:07:00Z', hours: 12, status: 2 },
    { title: '', notes: 'Просто мысль', note_type: 'normal', timestamp: '2024-03-05T06:07:00Z', hours: 0, status: 2 },
    { notes: 'Без вида', note_type: 'other', timestamp: '', hours: 3, status: 0 },
  ])
  const cards = page.getByTestId('note')
  assert.equal(await cards.count(), 3)
  assert.deepEqual(await cards.locator('.game-note').evaluateAll(l => l.map(c => c.dataset.type)), ['minus', 'normal', 'normal'])
  assert.equal(await cards.nth(0).locator('.fa-face-angry').count(), 1)
  assert.equal(await cards.nth(1).locator('.game-note-title').count(), 0)
  assert.equal(await cards.nth(1).locator('.game-note-kind').count(), 0)
  // Moscow is three hours ahead of the stored time.
  assert.equal((await cards.nth(0).getByTestId('note-footer').innerText()).trim(), '05.03.24 09:07 после 12 часов при статусе Играю')
  assert.equal((await cards.nth(1).getByTestId('note-footer').innerText()).trim(), '05.03.24 09:07')
  assert.equal((await cards.nth(2).getByTestId('note-footer').innerText()).trim(), 'после 3 часов')

  const first = world.fixture.state.notes[0].id
  await cards.nth(0).getByTestId('note-delete').click()
  await until(() => notesRequests().includes(`DELETE /api/account/delete-note/${first}/`) && notesRequests().at(-1) === 'POST /api/account/all-notes/', 'the delete and its reload')
  await until(async () => (await cards.count()) === 2, 'the reloaded list')
  assert.equal(await page.getByText('Мост проваливается').count(), 0)
})

test('a failed add keeps the form and says so; the list still reloads', async () => {
  await openNotes()
  for (const failure of [{ status: 500 }, { status: 200, body: { error: 'Слишком длинная заметка' } }]) {
    await world.fixture.control('fail', { method: 'POST', path: '/api/account/create-note/', times: 1, ...failure })
    const count = notesRequests().length
    await page.getByText('Минус игры').click()
    await page.getByTestId('note-title').fill('Баги')
    await page.getByTestId('note-text').fill('Мост')
    await page.getByRole('button', { name: 'Добавить заметку' }).click()
    await page.getByText('Не удалось сохранить заметку. Попробуй ещё раз.').waitFor()
    await until(() => notesRequests().length === count + 2, 'the reload after the failed add')
    assert.equal(notesRequests().at(-1), 'POST /api/account/all-notes/')
    assert.equal(await page.getByTestId('note-text').inputValue(), 'Мост')
    assert.deepEqual(await kinds(), ['Минус игры'])
  }
  await page.getByRole('button', { name: 'Добавить заметку' }).click()
  await page.getByTestId('note').waitFor()
  assert.equal(await page.getByText('Не удалось сохранить заметку. Попробуй ещё раз.').count(), 0)
  assert.equal(await page.getByTestId('note-text').inputValue(), '')
})

test('a visitor or a game without the player\'s record: the heading and the not-played message, no form', async () => {
  const visitor = await world.page()
  try {
    for (const [who, p, path] of [['a visitor', visitor, '/games/7/my-notes'], ['a player of no record', page, '/games/8/my-notes']]) {
      await suite.reset()
      await open(p, world.web.url, path)
      const notes = p.getByTestId('my-notes')
      assert.equal(await notes.locator('h2').innerText(), 'Мои заметки', who)
      await notes.getByTestId('game-not-played').getByText('Ты в эту игру ещё не играл').waitFor()
      assert.equal(await notes.locator('.fa-circle-info').count(), 1)
      assert.equal(await p.getByTestId('notes-form').count(), 0, who)
      assert.deepEqual(notesRequests(), [], who)
    }
  } finally {
    await visitor.close()
  }
})

// The page's next turns: whatever further presses would have started has started by then.
const pageTurns = () => page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)))

test('a triple press while the write is held: "Добавить заметку" saves one note, the trash can deletes once', async () => {
  const writes = () => notesRequests().filter(r => !r.endsWith('/all-notes/'))
  const cards = page.getByTestId('note')

  await openNotes()
  await page.getByTestId('note-text').fill('Одна заметка')
  await world.fixture.control('delay', { path: '/api/account/create-note/', hold: true })
  await page.getByRole('button', { name: 'Добавить заметку' }).click({ clickCount: 3 })
  await until(() => writes().length > 0, 'the add')
  await pageTurns()
  assert.deepEqual(writes(), ['POST /api/account/create-note/'])
  await world.fixture.control('release', { path: '/api/account/create-note/' })
  await cards.first().waitFor()
  await until(async () => (await page.getByTestId('note-text').inputValue()) === '', 'the form reset')
  await pageTurns()
  assert.deepEqual(writes(), ['POST /api/account/create-note/'])
  assert.equal(await cards.count(), 1)
  assert.equal(world.fixture.state.notes.length, 1)

  await openNotes([{ notes: 'Первая' }, { notes: 'Вторая' }])
  const [first, second] = world.fixture.state.notes.map(n => n.id)
  const path = `/api/account/delete-note/${first}/`
  await world.fixture.control('delay', { path, hold: true })
  await cards.nth(0).getByTestId('note-delete').click({ clickCount: 3 })
  await until(() => writes().length > 0, 'the delete')
  await pageTurns()
  // Another note's trash can is not held by this one's.
  await cards.nth(1).getByTestId('note-delete').click()
  await until(() => writes().length === 2, 'the other delete')
  assert.deepEqual(writes(), [`DELETE ${path}`, `DELETE /api/account/delete-note/${second}/`])
  await world.fixture.control('release', { path })
  await until(async () => (await cards.count()) === 0, 'the reloaded list')
  await pageTurns()
  assert.equal(writes().length, 2)
})
