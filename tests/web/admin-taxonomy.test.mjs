// The nine taxonomy lists of the moderator panel in Chromium against the
// built client: their names and single first read, the community checkboxes,
// and the cells of the shared list.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { adminLists } from './lib/admin.mjs'

const suite = pageSuite()
const { world } = suite
const lists = adminLists(world)

const adminRequests = () => suite.requests(r => r.path.startsWith('/api/admin/'))

// Rows of the table as the texts of their cells.
const cellTexts = page => page.locator('[data-testid=list-table] tbody tr').evaluateAll(rows =>
  rows.map(tr => [...tr.querySelectorAll('td')].map(td => td.textContent.trim())))

test('each page: its names, its placeholder, one read of its own path, checkboxes on three of them', async () => {
  const pages = [
    ['genres', 'genres/', 'Жанры', 'Жанры', 'Genre — иерархия, community-теги', 'Поиск по названию (рус/eng)', ['RUS', 'EN', 'Родитель'], true],
    ['themes', 'themes/', 'Темы', 'Темы', 'Theme — тематика игр', 'Поиск по названию (рус/eng)', ['RUS', 'EN'], true],
    ['visual-styles', 'visual-styles/', 'Визуальные стили', 'Визуальные стили', 'VisualStyle — пиксель-арт, реализм, стилизация', 'Поиск', ['RUS', 'EN'], true],
    ['perspectives', 'perspectives/', 'Перспективы', 'Перспективы', 'PlayerPerspective — от первого/третьего лица, top-down и т.п.', 'Поиск по названию', ['RUS', 'EN'], false],
    ['keywords', 'keywords/', 'Ключевые слова', 'Ключевые слова', 'Keyword — теги от IGDB', 'Поиск', ['RUS', 'EN'], false],
    ['franchises', 'franchises/', 'Франшизы', 'Франшизы', 'Franchise — Mario, Star Wars, Final Fantasy и т.п.', 'Поиск', ['Название'], false],
    ['series', 'game-series/', 'Серии игр', 'Серии игр', 'GameSeries — последовательность связанных игр', 'Поиск', ['Название'], false],
    ['engines', 'engines/', 'Игровые движки', 'Игровые движки', 'GameEngine — Unreal, Unity, RE Engine и т.п.', 'Поиск', ['Название'], false],
    ['developers', 'developers/', 'Разработчики', 'Разработчики и издатели', 'GameDeveloper — компании, разрабатывающие и издающие игры', 'Поиск по имени', ['Название'], false],
  ]
  let page
  for (const [route, path, name, header, description, placeholder, columns, checkboxes] of pages) {
    // The first page opens the client; the others are moves inside it, each of which makes its page afresh.
    const before = adminRequests().length
    if (!page) page = await lists.openList(`/user/admin/${route}`, path)
    else {
      await lists.go(page, `/user/admin/${route}`)
      await lists.waitReads(page, path, 1)
    }
    await page.waitForFunction(t => document.title === t, `${name} • Панель Модера | Норвалис`)
    await page.locator('.page-header-title', { hasText: header }).waitFor()
    const seen = adminRequests().slice(before)
    assert.equal(seen.length, 1, `${route}: ${seen.map(r => r.path).join(', ')}`)
    assert.equal(seen[0].path, `/api/admin/${path}`)
    assert.match(seen[0].query, /^\?page=1&page_size=50&_=\d+$/, route)
    assert.equal(await page.locator('.page-header-description').innerText(), description)
    assert.equal(await page.locator('[data-testid=list-search]').getAttribute('placeholder'), placeholder)
    assert.deepEqual(await page.locator('[data-testid=list-table] thead th').allInnerTexts(), [...columns, 'Игр'], route)
    assert.equal(await page.locator('.p-checkbox').count(), checkboxes ? 2 : 0, route)
    if (checkboxes) {
      assert.deepEqual(await page.locator('.taxonomy-check span').allInnerTexts(), ['Только community', 'Не подтверждённые'])
    }
    assert.match(await page.locator('[data-testid=list-counter]').innerText(), /^Найдено: [1-9]$/)
  }
})

test('themes: the checkboxes send is_confirmed=false and is_community=true in the order ticked, from page 1', async () => {
  await world.fixture.control('admin/rows', {
    path: 'themes/', rows: Array.from({ length: 120 }, (_, i) => ({ id: i + 1, title_rus: `Тема ${i + 1}`, title_en: `Theme ${i + 1}` })),
  })
  const page = await lists.openList('/user/admin/themes', 'themes/')
  const readAfter = step => lists.readAfter(page, 'themes/', step)
  assert.match(await readAfter(() => page.locator('.p-paginator-page', { hasText: /^3$/ }).click()), /^\?page=3&page_size=50&_=/)
  const steps = [
    ['Не подтверждённые', /^\?page=1&page_size=50&is_confirmed=false&_=\d+$/],
    ['Только community', /^\?page=1&page_size=50&is_confirmed=false&is_community=true&_=\d+$/],
    ['Не подтверждённые', /^\?page=1&page_size=50&is_community=true&_=\d+$/],
    ['Только community', /^\?page=1&page_size=50&_=\d+$/],
  ]
  for (const [label, expected] of steps) {
    assert.match(await readAfter(() => page.getByText(label, { exact: true }).click()), expected, label)
  }
  assert.equal(lists.reads('themes/').length, 6)
})

test('cells: the title with its marks, empty values, the count of games, names with and without a logo', async () => {
  const genres = await lists.openList('/user/admin/genres', 'genres/')
  const titles = await genres.locator('[data-testid=taxonomy-title]').evaluateAll(cells => cells.map(cell =>
    [...cell.children].map(child => (child.classList.contains('badge') ? `${child.textContent}:${child.className}` : child.textContent))))
  assert.deepEqual(titles, [
    ['—', 'community:badge badge-info', 'не подтв.:badge badge-warn'],
    ['Ролевые'],
    // No is_confirmed at all: not confirmed.
    ['Метроидвания', 'не подтв.:badge badge-warn'],
  ])
  assert.deepEqual((await cellTexts(genres)).map(row => row.slice(1)), [
    ['Roguelike', 'Ролевые', '12\u00a0000'],
    ['RPG', '', '845'],
    ['Metroidvania', 'Платформер', '0'],
  ])
  assert.equal(await genres.locator('[data-testid=games-count]').first().getAttribute('class'), 'badge badge-violet')

  await lists.go(genres, '/user/admin/perspectives')
  await lists.waitReads(genres, 'perspectives/', 1)
  await genres.locator('[data-testid=list-table] tbody tr').nth(1).waitFor()
  assert.deepEqual(await cellTexts(genres), [['От первого лица', 'First person', '5\u00a0400'], ['', 'Bird view / Isometric', '2']])

  await lists.go(genres, '/user/admin/engines')
  await lists.waitReads(genres, 'engines/', 1)
  await genres.locator('[data-testid=taxonomy-name]').nth(2).waitFor()
  const names = await genres.locator('[data-testid=taxonomy-name]').evaluateAll(cells => cells.map(cell => ({
    text: cell.textContent.trim(),
    logo: cell.querySelector('img') && [cell.querySelector('img').getAttribute('src').slice(0, 19), cell.querySelector('img').width],
  })))
  assert.deepEqual(names, [
    { text: 'Unreal Engine 5', logo: ['data:image/svg+xml,', 28] },
    { text: 'RE Engine', logo: null },
    { text: 'Source', logo: null },
  ])
})

test('a failed read keeps the rows shown and the search reads from page 1', async () => {
  const page = await lists.openList('/user/admin/genres', 'genres/')
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 3')
  await world.fixture.control('fail', { path: '/api/admin/genres/', status: 500, times: 2 })
  await lists.readAfter(page, 'genres/', () => page.getByText('Только community', { exact: true }).click())
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 3')
  assert.equal(await page.locator('[data-testid=taxonomy-title]').count(), 3)
  const query = await lists.readAfter(page, 'genres/', () => page.locator('[data-testid=list-search]').fill(' rpg '))
  assert.match(query, /^\?page=1&page_size=50&search=rpg&is_community=true&_=\d+$/)
})
