// The moderator panel's content lists in Chromium against the built client:
// achievements with their marks, the discussion entries with the filters of
// their address, and the game-platform records (the speed of a long
// achievements list is in timed/admin-large-lists.test.mjs).
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { adminLists } from './lib/admin.mjs'
import { makeAchievements } from '../fixture-backend/routes/admin/catalogue-lists.mjs'

const suite = pageSuite()
const { world } = suite
const lists = adminLists(world)

const ACHIEVEMENTS = 'achievements-list/'
const COMMENTS = 'achievement-comments/'
const PLATFORMS = 'game-platforms/'
const adminRequests = () => suite.requests(r => r.path.startsWith('/api/admin/'))
const names = async page => ({
  title: await page.title(),
  header: await page.locator('.page-header-title').innerText(),
  description: await page.locator('.page-header-description').innerText(),
  placeholder: await page.locator('[data-testid=list-search]').getAttribute('placeholder'),
  columns: await page.locator('[data-testid=list-table] thead th').allInnerTexts(),
})
const rowsPerPage = page => lists.rowsPerPage(page)

test('achievements: names, the first read, the cells of every mark and the link to their comments', async () => {
  const page = await lists.openList('/user/admin/achievements', ACHIEVEMENTS)
  assert.match(lists.reads(ACHIEVEMENTS)[0].query, /^\?page=1&page_size=50&_=\d+$/)
  assert.deepEqual(await names(page), {
    title: 'Достижения • Панель Модера | Норвалис',
    header: 'Достижения',
    description: 'Все ачивки в БД — фильтры по переводу, группе, конфирмации',
    placeholder: 'Поиск: title, title_en, description, название игры, ID',
    columns: ['Иконка', 'Достижение', 'Флаги', 'Коммы'],
  })
  assert.deepEqual(await page.locator('[data-testid=achievement-filters] label').allInnerTexts(),
    ['Без англ. перевода', 'Без группы (DLC не назначен)', 'Не подтверждены метки'])
  assert.deepEqual(await rowsPerPage(page), ['20', '50', '100', '200'])

  const rows = await page.locator('[data-testid=list-table] tbody tr').evaluateAll(trs => trs.map((tr) => {
    const td = [...tr.querySelectorAll('td')]
    const img = td[0].querySelector('img')
    const cell = td[1].querySelector('[data-testid=achievement-cell]')
    const game = cell.querySelector('.achievement-meta a')
    const comments = td[3].querySelector('a')
    return {
      icon: img && img.getAttribute('alt'),
      lines: [...cell.children].slice(0, 2).map(line => line.textContent.trim()),
      english: cell.querySelector('em')?.textContent ?? null,
      game: [game.textContent, game.getAttribute('href')],
      badges: [...cell.querySelectorAll('.achievement-meta .badge')].map(b => `${b.textContent}:${b.className.replace('badge badge-', '')}`),
      flags: [...td[2].querySelector('[data-testid=achievement-flags]').children].map(c => (c.classList.contains('badge') ? `${c.textContent}:${c.className.replace('badge badge-', '')}` : c.textContent)),
      comments: comments ? [comments.textContent, comments.getAttribute('href')] : td[3].textContent.trim(),
    }
  }))
  assert.deepEqual(rows, [
    {
      icon: 'Конец пути', lines: ['Конец пути / End of the Road', 'Пройдите сюжет.'], english: 'End of the Road',
      game: ['Ведьмак 3', '/games/7'], badges: ['default:info', 'PS: GOLD:muted', 'XB: 50:muted', 'скрытый:warn'],
      flags: ['confirmed:success', 'miss · story · grind'], comments: ['3', '/user/admin/comments?achievement_id=101'],
    },
    {
      icon: null, lines: ['—', 'Без названия.'], english: null, game: ['Ведьмак 3', '/games/7'], badges: [],
      // Only unmissable set: the badge, and nothing to name.
      flags: ['confirmed:success', '—'], comments: '—',
    },
    {
      icon: 'Кровь и вино', lines: ['Кровь и вино', 'Дополнение.'], english: null, game: ['Ведьмак 3', '/games/7'],
      badges: ['Blood and Wine:info', 'PS: BRONZE:muted'], flags: ['no info'], comments: ['1', '/user/admin/comments?achievement_id=103'],
    },
    {
      icon: 'Вместе', lines: ['Вместе', 'Сыграйте по сети.'], english: null, game: ['Portal 2', '/games/9'], badges: [],
      flags: ['unconfirmed:warn', 'online · mp'], comments: '—',
    },
  ])

  // The count opens the comments of that achievement.
  const before = lists.reads(COMMENTS).length
  await page.locator('[data-testid=achievement-comments] a', { hasText: /^3$/ }).click()
  await page.waitForFunction(() => location.pathname + location.search === '/user/admin/comments?achievement_id=101')
  await lists.waitReads(page, COMMENTS, before + 1)
  assert.match(lists.reads(COMMENTS).at(-1).query, /^\?page=1&page_size=50&achievement_id=101&_=\d+$/)
  assert.equal(await page.locator('[data-testid=comments-filter] span').innerText(), 'Фильтр: achievement_id = 101')
})

test('achievements: each checkbox sends its key from page 1 while ticked', async () => {
  await world.fixture.control('admin/rows', { path: ACHIEVEMENTS, rows: makeAchievements(120) })
  const page = await lists.openList('/user/admin/achievements', ACHIEVEMENTS)
  const readAfter = step => lists.readAfter(page, ACHIEVEMENTS, step)
  const tick = label => () => page.getByText(label, { exact: true }).click()
  assert.match(await readAfter(() => page.locator('.p-paginator-page', { hasText: /^3$/ }).click()), /^\?page=3&page_size=50&_=/)
  assert.match(await readAfter(tick('Без группы (DLC не назначен)')), /^\?page=1&page_size=50&missing_group=true&_=\d+$/)
  assert.match(await readAfter(() => page.locator('.p-paginator-page', { hasText: /^2$/ }).click()), /^\?page=2&page_size=50&missing_group=true&_=/)
  assert.match(await readAfter(tick('Без группы (DLC не назначен)')), /^\?page=1&page_size=50&_=\d+$/)
  assert.match(await readAfter(tick('Без англ. перевода')), /^\?page=1&page_size=50&missing_translation=true&_=\d+$/)
  assert.match(await readAfter(tick('Не подтверждены метки')), /^\?page=1&page_size=50&missing_translation=true&unconfirmed=true&_=\d+$/)
})

test('comments: the address\'s filters in the first and only read, the filter line and its reset', async () => {
  const page = await lists.openList('/user/admin/comments?achievement_id=12&author_id=7', COMMENTS)
  await new Promise(resolve => setTimeout(resolve, 300))
  assert.equal(lists.reads(COMMENTS).length, 1)
  assert.match(lists.reads(COMMENTS)[0].query, /^\?page=1&page_size=50&achievement_id=12&author_id=7&_=\d+$/)
  assert.deepEqual(await names(page), {
    title: 'Комментарии к ачивкам • Панель Модера | Норвалис',
    header: 'Комментарии к ачивкам',
    description: 'Все AchievementComment — модерация и поиск спама',
    placeholder: 'Поиск: текст коммента, автор, название ачивки',
    columns: ['Автор', 'Контент', 'Игра / ачивка', 'Голоса'],
  })
  const line = page.locator('[data-testid=comments-filter]')
  assert.equal(await line.locator('span').innerText(), 'Фильтр: achievement_id = 12')
  assert.equal(await line.getByRole('button').innerText(), 'сбросить')
  // The fixture applies the filters: the one entry by author 7 on achievement 12.
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 1')

  const query = await lists.readAfter(page, COMMENTS, () => page.getByRole('button', { name: 'сбросить' }).click())
  assert.match(query, /^\?page=1&page_size=50&author_id=7&_=\d+$/)
  assert.equal(await line.count(), 0)
  assert.equal(new URL(page.url()).search, '?achievement_id=12&author_id=7')
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 2')

  // "Только со ссылками" keeps the hidden author filter.
  assert.match(await lists.readAfter(page, COMMENTS, () => page.getByText('Только со ссылками', { exact: true }).click()),
    /^\?page=1&page_size=50&author_id=7&with_link=true&_=\d+$/)
})

test('comments: the page reads its address once; a repeated or empty key does not count', async () => {
  const page = await lists.openList('/user/admin/comments?achievement_id=12', COMMENTS)
  const reads = lists.reads(COMMENTS).length
  // The sidebar entry has no query: the page stays as it is, with its filter and line.
  await page.locator('.admin-nav-item', { hasText: 'Комментарии к ачивкам' }).click()
  await page.waitForFunction(() => location.search === '')
  await new Promise(resolve => setTimeout(resolve, 300))
  assert.equal(lists.reads(COMMENTS).length, reads)
  assert.equal(await page.locator('[data-testid=comments-filter] span').innerText(), 'Фильтр: achievement_id = 12')

  // Opened from another page, it reads the address afresh.
  for (const address of ['/user/admin/comments', '/user/admin/comments?achievement_id=1&achievement_id=2&author_id=', '/user/admin/comments?achievement_id=', '/user/admin/comments?author_id=9']) {
    await lists.go(page, '/user/admin/game-platforms')
    const count = lists.reads(COMMENTS).length
    await lists.go(page, address)
    await lists.waitReads(page, COMMENTS, count + 1)
    const expected = address.endsWith('author_id=9') ? /^\?page=1&page_size=50&author_id=9&_=\d+$/ : /^\?page=1&page_size=50&_=\d+$/
    assert.match(lists.reads(COMMENTS).at(-1).query, expected, address)
    assert.equal(await page.locator('[data-testid=comments-filter]').count(), 0, address)
  }
})

test('comments: text stays text, links only to http(s) addresses, replies, votes and the author', async () => {
  const dialogs = []
  const page = await lists.openList('/user/admin/comments', COMMENTS)
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss().catch(() => {}) })
  assert.deepEqual(await rowsPerPage(page), ['20', '50', '100'])
  const rows = await page.locator('[data-testid=list-table] tbody tr').evaluateAll(trs => trs.map((tr) => {
    const td = [...tr.querySelectorAll('td')]
    const author = td[0].querySelector('a')
    const link = td[1].querySelector('[data-testid=comment-link]')
    const anchor = link?.querySelector('a')
    const game = td[2].querySelector('a')
    return {
      author: [author.textContent, author.getAttribute('href'), td[0].querySelector('.comments-small').textContent],
      content: td[1].querySelector('.comments-text').textContent,
      elements: td[1].querySelector('.comments-text').children.length,
      link: link && (anchor
        ? { text: anchor.textContent, href: anchor.getAttribute('href'), target: anchor.target, rel: anchor.rel }
        : { text: link.textContent.trim(), anchors: link.querySelectorAll('[href]').length }),
      reply: td[1].querySelector('[data-testid=comment-reply]')?.textContent ?? null,
      game: [game.textContent, game.getAttribute('href'), td[2].querySelector('.comments-small').textContent],
      votes: [...td[3].querySelectorAll('.badge')].map(b => `${b.textContent}:${b.className.replace('badge badge-', '')}`),
      replies: td[3].querySelector('[data-testid=comment-replies]')?.textContent ?? null,
    }
  }))
  assert.deepEqual(rows, [
    {
      author: ['@spam_bot', '/user/admin/users/7', '14.12.2026, 16:05:09'],
      content: '<img src=x onerror=alert(1)>', elements: 0,
      link: { text: 'javascript:alert(1)', anchors: 0 }, reply: null,
      game: ['Ведьмак 3', '/games/7', 'Конец пути'], votes: ['+0:success', '\u221214:danger'], replies: '1 ответов',
    },
    {
      author: ['@geralt', '/user/admin/users/8', '13.12.2026, 09:00:00'], content: 'Гайд по концовкам', elements: 0,
      link: { text: 'https://example.com/guide', href: 'https://example.com/guide', target: '_blank', rel: 'noopener noreferrer' },
      reply: null, game: ['Ведьмак 3', '/games/7', 'Конец пути'], votes: ['+21:success', '\u22120:danger'], replies: null,
    },
    {
      author: ['@spam_bot', '/user/admin/users/7', '—'], content: 'Спасибо, помогло', elements: 0, link: null,
      reply: '↳ ответ на коммент #5', game: ['Portal 2', '/games/9', 'Вместе'], votes: ['+3:success', '\u22121:danger'], replies: null,
    },
    {
      author: ['@ciri', '/user/admin/users/9', '12.12.2026, 20:30:00'], content: 'Смотрите видео', elements: 0,
      link: { text: 'Видео', href: 'HTTPS://Video.Example.com/watch?v=1', target: '_blank', rel: 'noopener noreferrer' },
      reply: null, game: ['Portal 2', '/games/9', 'Вместе'], votes: ['+5:success', '\u22122:danger'], replies: '12 ответов',
    },
    {
      author: ['@yen', '/user/admin/users/10', '11.12.2026, 10:00:00'], content: 'Ссылка без схемы', elements: 0,
      link: { text: '//evil.example/x', anchors: 0 }, reply: null,
      game: ['Ведьмак 3', '/games/7', 'Конец пути'], votes: ['+0:success', '\u22120:danger'], replies: null,
    },
  ])
  assert.equal(await page.locator('[data-testid=list-table] img').count(), 0)
  await new Promise(resolve => setTimeout(resolve, 200))
  assert.deepEqual(dialogs, [])

  await page.locator('a', { hasText: '@geralt' }).click()
  await page.waitForFunction(() => location.pathname === '/user/admin/users/8')
})

test('game platforms: the platform filter, icons for the three, SteamDB links for Steam, the main record', async () => {
  const page = await lists.openList('/user/admin/game-platforms', PLATFORMS)
  assert.match(lists.reads(PLATFORMS)[0].query, /^\?page=1&page_size=50&_=\d+$/)
  assert.deepEqual(await names(page), {
    title: 'Платформы игр • Панель Модера | Норвалис',
    header: 'Платформы игр',
    description: 'GamePlatformInfo — связки Game ↔ Platform с ID на платформе',
    placeholder: 'Поиск: название игры или ID на платформе (Steam appid, PSN/Xbox)',
    columns: ['Игра', 'Платформа', 'ID на платформе', 'Default'],
  })
  const rows = await page.locator('[data-testid=list-table] tbody tr').evaluateAll(trs => trs.map((tr) => {
    const td = [...tr.querySelectorAll('td')]
    const game = td[0].querySelector('a')
    const steam = td[2].querySelector('a')
    return [
      game.textContent, game.getAttribute('href'), td[0].querySelector('.platform-small').textContent,
      td[1].querySelector('i')?.className ?? null, td[1].textContent.trim(),
      td[2].querySelector('.platform-mono').textContent, steam && [steam.getAttribute('href'), steam.target, steam.rel],
      td[3].textContent.trim(),
    ]
  }))
  const steamDb = id => [`https://steamdb.info/app/${id}/`, '_blank', 'noopener noreferrer']
  assert.deepEqual(rows, [
    ['Ведьмак 3', '/games/7', 'id=7', 'fa-brands fa-steam', 'Steam', '292030', steamDb(292030), 'основной'],
    ['Ведьмак 3', '/games/7', 'id=7', 'fa-brands fa-playstation', 'PlayStation', 'NPWR07913_00', null, ''],
    ['Ведьмак 3', '/games/7', 'id=7', 'fa-brands fa-xbox', 'Xbox', '1039210', null, ''],
    ['Portal 2', '/games/9', 'id=9', null, 'Nintendo Switch', '0100ABF008968000', null, ''],
    ['Portal 2', '/games/9', 'id=9', 'fa-brands fa-steam', 'Steam', '620', steamDb(620), 'основной'],
  ])
  assert.equal(await page.locator('[data-testid=list-table] tbody tr .badge-success').count(), 2)

  const choose = label => lists.readAfter(page, PLATFORMS, () => lists.choose(page, 'filter-platform', label))
  const chosen = () => page.locator('[data-testid=filter-platform]').innerText()
  assert.equal(await chosen(), 'Все платформы')
  assert.match(await choose('PlayStation'), /^\?page=1&page_size=50&platform=PlayStation&_=\d+$/)
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 1')
  assert.match(await choose('Xbox'), /^\?page=1&page_size=50&platform=Xbox&_=\d+$/)
  assert.match(await choose('Все платформы'), /^\?page=1&page_size=50&_=\d+$/)
  assert.equal(await chosen(), 'Все платформы')
  assert.equal(await page.locator('[data-testid=list-counter]').innerText(), 'Найдено: 5')
  assert.equal(adminRequests().filter(r => r.path !== `/api/admin/${PLATFORMS}`).length, 0)
})

test('achievements: a long description is shown whole', async () => {
  const description = Array.from({ length: 8 }, (_, i) => `Строка описания номер ${i + 1}, достаточно длинная, чтобы занять своё место.`).join(' ')
  await world.fixture.control('admin/rows', { path: ACHIEVEMENTS, rows: makeAchievements(2).map(row => ({ ...row, description })) })
  const page = await lists.openList('/user/admin/achievements', ACHIEVEMENTS, { context: { viewport: { width: 900, height: 800 } } })
  const shown = await page.locator('.achievement-description').first().evaluate(e => ({
    text: e.textContent, clipped: e.scrollHeight > e.clientHeight + 1, lines: e.clientHeight / parseFloat(getComputedStyle(e).fontSize),
  }))
  assert.equal(shown.text, description)
  assert.equal(shown.clipped, false)
  assert.ok(shown.lines > 3, `${shown.lines} font sizes high`)
})
