// Discussion previews on the cards of the achievements list, in Chromium
// against the fixture backend: buttons by type, one read per panel, the
// heading with its count, the link to the rest, and failures.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

// On Steam: "Чемпион арены" (12 comments: 4 advice, 2 questions) and "Сломанные часы" (4: 1 advice, 3 questions).
const ARENA = 1007
const GLITCH = 1011
const HERBS = 1003 // one link comment
const previewReads = id => suite.requests(r => r.path === `/api/game/public/achievement/${id}/comments/`).map(r => r.query)

async function openSteamList() {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/games/7/achivements/steam')
  await page.locator('[data-testid=achievements-counter]').waitFor()
  return page
}
const card = (page, id) => page.locator(`[data-testid=achievement-card][data-id="${id}"]`)
const preview = (page, id) => page.locator(`[data-testid=comment-preview][data-id="${id}"]`)
const button = (page, id, kind) => card(page, id).locator(`[data-testid=preview-button][data-kind="${kind}"]`)

test('buttons count each type with comments and all; a card without comments has none', async () => {
  const page = await openSteamList()
  const buttons = card(page, GLITCH).getByTestId('preview-button')
  assert.deepEqual(await buttons.evaluateAll(els => els.map(e => [e.dataset.kind, e.textContent.trim(), e.title])), [
    ['advice', '1', 'Советы: 1'], ['question', '3', 'Вопросы: 3'], ['all', '4', 'Комментарии: 4'],
  ])
  assert.equal(await card(page, 1002).getByTestId('preview-button').count(), 0)
  await page.close()
})

test('a type button reads limit=5 with its type once, and the heading carries the count', async () => {
  const page = await openSteamList()
  await button(page, ARENA, 'question').click()
  await preview(page, ARENA).getByTestId('preview-heading').getByText('Вопрос (2)').waitFor()
  assert.equal(await preview(page, ARENA).getByTestId('preview-item').count(), 2)
  assert.equal(await preview(page, ARENA).getByTestId('preview-more').count(), 0)
  await button(page, ARENA, 'question').click()
  await preview(page, ARENA).waitFor({ state: 'detached' })
  await button(page, ARENA, 'question').click()
  await preview(page, ARENA).getByText('Вопрос (2)').waitFor()
  assert.deepEqual(previewReads(ARENA), ['?limit=5&comment_type=question'])
  const read = world.fixture.state.requests.find(r => r.path.endsWith(`/${ARENA}/comments/`))
  assert.equal(read.headers.authorization, `Bearer ${world.fixture.state.tokens.regular}`)
  await page.close()
})

test('a preview fades in at its first and later openings and fades out at closing', async () => {
  const page = await openSteamList()
  // Every transition class a preview element ever carried, in order.
  await page.evaluate(() => {
    window.previewPhases = []
    new MutationObserver((records) => {
      for (const r of records) {
        for (const el of [r.target, ...r.addedNodes]) {
          const phase = el.dataset?.testid === 'comment-preview' && [...el.classList].find(c => /^preview-(enter|leave)-active$/.test(c))
          if (phase && window.previewPhases.at(-1) !== phase) window.previewPhases.push(phase)
        }
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] })
  })
  await button(page, ARENA, 'advice').click()
  await preview(page, ARENA).getByText('Совет (4)').waitFor()
  await button(page, ARENA, 'advice').click()
  await preview(page, ARENA).waitFor({ state: 'detached' })
  await button(page, ARENA, 'advice').click()
  await preview(page, ARENA).waitFor()
  await until(async () => (await page.evaluate(() => window.previewPhases.length)) === 3, 'three transitions')
  assert.deepEqual(await page.evaluate(() => window.previewPhases), ['preview-enter-active', 'preview-leave-active', 'preview-enter-active'])
  await page.close()
})

test('"all" on 12 comments shows 5 and the link to the other 7 on the achievement page', async () => {
  const page = await openSteamList()
  await button(page, ARENA, 'all').click()
  await preview(page, ARENA).getByText('Комментарий (12)').waitFor()
  assert.equal(await preview(page, ARENA).getByTestId('preview-item').count(), 5)
  const more = preview(page, ARENA).getByTestId('preview-more')
  assert.equal((await more.innerText()).trim(), 'Ещё 7 комментариев на странице достижения')
  assert.equal(await more.getAttribute('href'), `/games/7/achivements/view/${ARENA}`)
  assert.deepEqual(previewReads(ARENA), ['?limit=5'])
  await page.close()
})

test('a failed read shows the error without a count and is sent again on the next opening', async () => {
  await world.fixture.control('fail', { path: `/api/game/public/achievement/${GLITCH}/comments/`, status: 500, times: 1 })
  const page = await openSteamList()
  await button(page, GLITCH, 'advice').click()
  await preview(page, GLITCH).getByText('Не удалось загрузить комментарии').waitFor()
  assert.equal((await preview(page, GLITCH).getByTestId('preview-heading').innerText()).trim(), 'Совет')
  await button(page, GLITCH, 'advice').click()
  await button(page, GLITCH, 'advice').click()
  await preview(page, GLITCH).getByText('Совет (1)').waitFor()
  assert.equal(previewReads(GLITCH).length, 2)
  await page.close()
})

test('a stored script address is shown without an href in both forms; the link row and the box', async () => {
  const comments = [
    { id: 1, user: { nickname: 'Хитрец' }, content: 'жми', link_url: '\tjavascript:alert(1)', link_title: 'Гайд', comment_types: [{ comment_type: 'useful_link', positive_votes: 3 }] },
    { id: 2, author: { username: 'keeper' }, content: 'карта', link_url: 'https://guides.example/herbs', link_title: '', comment_types: [] },
  ]
  for (const id of [GLITCH, HERBS]) {
    await world.fixture.control('fail', { path: `/api/game/public/achievement/${id}/comments/`, status: 200, body: comments })
  }
  const page = await openSteamList()
  await button(page, GLITCH, 'question').click()
  await preview(page, GLITCH).getByText('Вопрос (3)').waitFor()
  const items = preview(page, GLITCH).getByTestId('preview-item')
  assert.deepEqual(await items.evaluateAll(els => els.map(e => e.className)), ['preview-box', 'preview-box'])
  assert.equal(await preview(page, GLITCH).locator('a[href*="script" i]').count(), 0)
  assert.equal(await items.nth(1).locator('a').getAttribute('href'), 'https://guides.example/herbs')
  assert.ok((await items.nth(1).innerText()).includes('keeper'))
  await button(page, HERBS, 'useful_link').click()
  await preview(page, HERBS).getByText('Ссылка (1)').waitFor()
  const rows = preview(page, HERBS).locator('.preview-link-row')
  assert.equal(await rows.count(), 2)
  const row = rows.first()
  assert.ok((await row.innerText()).includes('Хитрец:'))
  assert.ok((await row.innerText()).includes('+3'))
  assert.equal(await row.locator('a').count(), 0)
  await page.close()
})
