// The moderator wait-list page in Chromium against the built client: the
// project cards and their selection, the visitor-kind filter in one read,
// the shortened cookie, and a summary that fails beside a working list.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { adminLists } from './lib/admin.mjs'

const suite = pageSuite()
const { world } = suite
const lists = adminLists(world)

const WAITS = 'ecosystem/waits/'
const SUMMARY = 'ecosystem/waits-summary/'
const NBSP = '\u00a0'
const projects = page => page.locator('[data-testid=waits-project]').evaluateAll(bs => bs.map(b => [
  ...[...b.children].map(s => s.textContent), b.classList.contains('waits-project-selected')]))
const rows = page => page.locator('[data-testid=list-table] tbody tr').evaluateAll(trs => trs.map((tr) => {
  const td = [...tr.querySelectorAll('td')]
  const link = td[1].querySelector('a')
  return [td[0].textContent, link ? `${link.textContent}→${link.getAttribute('href')}` : td[1].textContent, td[2].textContent]
}))

test('cards, rows and the cookie; the project choice and the visitor kind, one read each', async () => {
  const page = await lists.openList('/user/admin/ecosystem', WAITS)
  await page.locator('[data-testid=waits-project]').first().waitFor()
  assert.equal(await page.title(), 'Экосистема • Панель Модера | Норвалис')
  assert.equal(await page.locator('.page-header-title').innerText(), 'Экосистема • Wait-листы')
  assert.equal(await page.locator('.page-header-description').innerText(), 'ProjectWait — лиды для side-проектов с лендинга')
  assert.equal(await page.locator('[data-testid=waits-summary] .head').innerText(), 'Сводка по проектам')
  assert.match(lists.reads(SUMMARY)[0].query, /^\?_=\d+$/)
  assert.match(lists.reads(WAITS)[0].query, /^\?page=1&page_size=50&_=\d+$/)
  assert.equal(await page.locator('[data-testid=list-search]').count(), 0)
  assert.deepEqual(await page.locator('[data-testid=list-table] thead th').allInnerTexts(), ['Проект', 'Юзер', 'Когда'])
  assert.deepEqual(await lists.rowsPerPage(page), ['20', '50', '100'])
  assert.deepEqual(await projects(page), [
    ['arena', `1${NBSP}250`, `авториз: 1${NBSP}000`, 'анон: 250', false],
    ['efir', '3', 'авториз: 3', 'анон: 0', false],
    ['lavka', '2', 'авториз: 2', 'анон: 0', false],
  ])
  assert.deepEqual(await rows(page), [
    ['arena', '@ivan→/user/admin/users/10', '14.12.2026, 16:05:09'],
    ['arena', 'cookie: 3f2b8c1e-9d4…', '13.12.2026, 09:00:00'],
    ['efir', 'cookie: ab<b>…', '12.12.2026, 12:00:00'],
    ['lavka', 'cookie: …', '—'],
    ['efir', '@<img src=x onerror=alert(1)>→/user/admin/users/11', '11.12.2026, 08:00:00'],
  ])
  assert.equal(await page.locator('[data-testid=list-table] tbody img, [data-testid=list-table] tbody b').count(), 0)
  assert.equal(await page.locator('[data-testid=list-table] tbody code').first().innerText(), '3f2b8c1e-9d4…')

  // A card selects its project, a second click clears it; the summary is not read again.
  const card = page.locator('[data-testid=waits-project]', { hasText: 'efir' })
  assert.match(await lists.readAfter(page, WAITS, () => card.click()), /^\?page=1&page_size=50&slug=efir&_=\d+$/)
  assert.deepEqual((await projects(page)).map(p => p.at(-1)), [false, true, false])
  assert.equal(await page.locator('[data-testid=waits-slug]').innerText(), 'slug: efir ×')
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 2')
  assert.match(await lists.readAfter(page, WAITS, () => card.click()), /^\?page=1&page_size=50&_=\d+$/)
  assert.equal(lists.reads(WAITS).length, 3)
  assert.deepEqual((await projects(page)).map(p => p.at(-1)), [false, false, false])
  assert.equal(await page.locator('[data-testid=waits-slug]').count(), 0)

  assert.equal(await page.locator('[data-testid=filter-kind] .p-dropdown-label').innerText(), 'Все')
  await page.locator('[data-testid=filter-kind]').click()
  assert.deepEqual(await page.locator('.p-dropdown-item').allInnerTexts(), ['Все', 'Только авторизованные', 'Только анон (cookie)'])
  await page.keyboard.press('Escape')
  // The kind and a project together; the badge's "×" clears the project and keeps the kind.
  await lists.readAfter(page, WAITS, () => page.locator('[data-testid=waits-project]', { hasText: 'arena' }).click())
  const count = lists.reads(WAITS).length
  assert.match(await lists.readAfter(page, WAITS, () => lists.choose(page, 'filter-kind', 'Только анон (cookie)')),
    /^\?page=1&page_size=50&slug=arena&only_anon=true&_=\d+$/)
  await until(async () => (await rows(page)).length === 1, 'the anonymous wait of arena')
  assert.match(await lists.readAfter(page, WAITS, () => page.locator('[data-testid=waits-clear]').click()),
    /^\?page=1&page_size=50&only_anon=true&_=\d+$/)
  assert.match(await lists.readAfter(page, WAITS, () => lists.choose(page, 'filter-kind', 'Только авторизованные')),
    /^\?page=1&page_size=50&only_users=true&_=\d+$/)
  assert.match(await lists.readAfter(page, WAITS, () => lists.choose(page, 'filter-kind', 'Все')), /^\?page=1&page_size=50&_=\d+$/)
  await new Promise(resolve => setTimeout(resolve, 200))
  assert.equal(lists.reads(WAITS).length, count + 4, 'one read a choice')
  assert.equal(lists.reads(SUMMARY).length, 1)
})

test('a failed summary leaves its heading alone, and the list works', async () => {
  await world.fixture.control('fail', { path: `/api/admin/${SUMMARY}`, status: 503, times: 2 })
  const page = await lists.openList('/user/admin/ecosystem', WAITS)
  await until(() => lists.reads(SUMMARY).length === 2, 'the summary read and its one repeat')
  await page.waitForFunction(() => !document.querySelector('[data-testid=waits-summary]').textContent.includes('Загружаем'))
  assert.equal(await page.locator('[data-testid=waits-summary]').innerText(), 'Сводка по проектам')
  assert.equal((await rows(page)).length, 5)
  assert.match(await lists.readAfter(page, WAITS, () => lists.choose(page, 'filter-kind', 'Только авторизованные')),
    /^\?page=1&page_size=50&only_users=true&_=\d+$/)
  await until(async () => (await rows(page)).length === 2, 'the users\' waits')
})
