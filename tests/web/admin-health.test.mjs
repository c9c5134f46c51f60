// The integrations page and the scheduled jobs in Chromium against the built
// client: cards only once both reads settle, presence marks and never a
// secret, the proxy badge's own rule; the jobs' ages under a fixed clock,
// sizes, tails as text and the folder line.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const reply = (path, body) => world.fixture.control('admin/reply', { path, body })

async function staffPage(path, { clock } = {}) {
  const page = await world.page({ context: { timezoneId: 'Europe/Moscow' } })
  if (clock) await page.clock.setFixedTime(clock)
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}${path}`)
  await page.locator('[data-testid=admin-frame]').waitFor()
  return page
}

test('tokens: the cards after both reads, every mark, the amber error, the prefix line, no secret', async () => {
  // The proxy read is held until the loading state was seen, however slow the machine.
  await world.fixture.control('delay', { path: '/api/admin/proxy-status/', hold: true })
  let page = await staffPage('/user/admin/tokens')
  try {
    await page.getByText('Загружаем…', { exact: true }).waitFor()
    assert.equal(await page.locator('[data-testid=integration-card]').count(), 0)
    assert.equal(await page.locator('[data-testid=proxy-prefix]').count(), 0)
    await world.fixture.control('release', { path: '/api/admin/proxy-status/' })
    await page.locator('[data-testid=integration-card]').first().waitFor()
    assert.equal(await page.title(), 'Токены и интеграции • Панель Модера | Норвалис')
    assert.equal(await page.locator('[data-testid=proxy-badge]').innerText(), 'up')
    assert.equal(await page.locator('[data-testid=proxy-prefix]').innerText(), 'Префикс: socks5://proxy.example:10…')
    assert.equal(await page.locator('[data-testid=integration-card]').count(), 8)
  } finally {
    await page.close()
  }

  await suite.reset()
  await reply('tokens-status/', { steam: { configured: false, api_key: 'sk-live-4242' }, outbound_proxy: { set: true, value_preview: '' }, xbox: { client_secret: 'cs-4243' } })
  await reply('proxy-status/', { configured: false, status: 'up', error: '' })
  page = await staffPage('/user/admin/tokens')
  try {
    await page.locator('[data-testid=integration-card]').first().waitFor()
    const cards = await page.locator('[data-testid=integration-card]').evaluateAll(cs => cs.map(c => [
      c.querySelector('.badge').textContent, ...[...c.querySelectorAll('tr')].map(tr => [...tr.children].map(td => td.textContent).join('=')),
    ]))
    assert.deepEqual(cards.map(c => c[0]), Array(8).fill('не настроено'))
    assert.deepEqual(cards.flatMap(c => c.slice(1)), [
      'STEAM_API_KEY=НЕ найден', 'XBOX_CLIENT_ID=✗', 'XBOX_CLIENT_SECRET=✗', 'Файл токена=—', 'Файл существует=✗', 'Изменён=—',
      'PSN_API_TOKEN (npsso)=✗', 'IGDB_CLIENT_ID=✗', 'IGDB_ACCESS_TOKEN=✗', 'DEEPL_AUTH_KEY=✗', 'AWS_ACCESS_KEY_ID=✗',
      'AWS_S3_ENDPOINT_URL=—', 'SSO_BASE_URL=—', 'SSO_CLIENT_ID=✗', 'SSO_CALLBACK_URL=—', 'OPS_RELAY_URL=—', 'ADMIN_SERVICE_KEY=✗',
    ])
    // Set while the proxy says it is not configured: the grey badge and the prefix line together.
    const badge = page.locator('[data-testid=proxy-badge]')
    assert.equal((await badge.innerText()).trim(), 'не настроен (dev)')
    assert.match(await badge.getAttribute('class'), /badge-muted/)
    assert.equal((await page.locator('[data-testid=proxy-prefix]').innerText()).trim(), 'Префикс:')
    assert.doesNotMatch(await page.content(), /4242|4243/)
  } finally {
    await page.close()
  }

  await suite.reset()
  await reply('proxy-status/', { configured: true, status: 'up', error: 'handshake timeout' })
  page = await staffPage('/user/admin/tokens')
  try {
    await page.locator('[data-testid=integration-card]').first().waitFor()
    const badge = page.locator('[data-testid=proxy-badge]')
    assert.equal((await badge.innerText()).trim(), 'ошибка: handshake timeout')
    assert.match(await badge.getAttribute('class'), /badge-warn/)
  } finally {
    await page.close()
  }
})

test('cron: ages under a fixed clock, sizes, tails as text, the folder line in every state', async () => {
  const now = Date.parse('2026-12-16T12:00:00Z')
  const ago = minutes => new Date(now - minutes * 60000).toISOString()
  await reply('cron-runs/', {
    logs_dir: '/srv/velmar-bo/logs',
    jobs: [
      { job: 'a', last_modified: ago(25 * 60 + 59), last_log: 'a.log', size: 512, tail: ['<b>x</b>', 'done'] },
      { job: 'b', last_modified: ago(26 * 60), last_log: 'b.log', size: 1024, tail: [] },
      { job: 'c', last_modified: ago(72 * 60), last_log: '', size: 0 },
      { job: 'd', last_modified: '', last_log: 'd.log', size: 1048575, tail: ['x'] },
      { job: 'e', last_modified: 'когда-то', last_log: 'e.log', size: 1048576, tail: ['y'] },
      { job: 'f', last_modified: ago(-60), last_log: 'f.log', size: 3, tail: ['z'] },
    ],
  })
  let page = await staffPage('/user/admin/cron', { clock: now })
  try {
    await page.locator('[data-testid=cron-job]').first().waitFor()
    assert.equal(await page.title(), 'Cron-задачи • Панель Модера | Норвалис')
    const jobs = await page.locator('[data-testid=cron-job]').evaluateAll(js => js.map(j => ({
      age: [j.dataset.age, j.className.includes(`age-${j.dataset.age}`), j.querySelector('.cron-pill').className.includes(`age-${j.dataset.age}`)],
      pill: j.querySelector('.cron-pill').textContent,
      log: [...j.querySelector('.cron-log').children].map(s => s.textContent),
      tail: j.querySelector('.cron-tail') ? [j.querySelector('.cron-tail').textContent, j.querySelector('.cron-tail').children.length] : j.querySelector('.cron-muted')?.textContent,
    })))
    assert.deepEqual(jobs.map(j => j.age), [
      ['fresh', true, true], ['stale', true, true], ['old', true, true], ['unknown', true, true], ['old', true, true], ['fresh', true, true],
    ])
    assert.deepEqual(jobs.map(j => j.pill), ['15.12.2026, 13:01:00', '15.12.2026, 13:00:00', '13.12.2026, 15:00:00', '—', 'Invalid Date', '16.12.2026, 16:00:00'])
    assert.deepEqual(jobs.map(j => j.log), [['a.log', '512 B'], ['b.log', '1.0 KB'], ['(нет лога)', '—'], ['d.log', '1024.0 KB'], ['e.log', '1.0 MB'], ['f.log', '3 B']])
    assert.deepEqual(jobs[0].tail, ['<b>x</b>\ndone', 0])
    assert.equal(jobs[1].tail, 'Хвост лога пуст')
    assert.equal(await page.locator('[data-testid=cron-folder]').innerText(), 'Папка с логами: /srv/velmar-bo/logs')
  } finally {
    await page.close()
  }

  for (const [arrange, folder] of [[() => reply('cron-runs/', { logs_dir: '/logs' }), 'Папка с логами: /logs'],
    [() => world.fixture.control('fail', { path: '/api/admin/cron-runs/', status: 500, times: 2 }), 'Папка с логами:']]) {
    await suite.reset()
    await arrange()
    page = await staffPage('/user/admin/cron')
    try {
      await page.waitForFunction(() => !document.body.textContent.includes('Загружаем логи…'))
      assert.equal(await page.locator('[data-testid=cron-job]').count(), 0)
      assert.equal((await page.locator('[data-testid=cron-folder]').innerText()).trim(), folder)
      assert.equal(await page.locator('.main-card .head', { hasText: 'Последние запуски' }).count(), 1)
    } finally {
      await page.close()
    }
  }
})

test('a malformed entry of a health reply leaves its block empty and the rest of the page drawn', async () => {
  for (const [path, address, body, check] of [
    ['overview/', '/user/admin/dashboard', { users: { total: 5 }, parse_qc: { hltb: { passed: 80, errors: 20, total: 200 }, stratege: null, psn: 'bad' } },
      async (page) => {
        await page.locator('[data-testid=dashboard-qc-source]').first().waitFor()
        assert.deepEqual(await page.locator('[data-testid=dashboard-qc-source] .dashboard-qc-name').allInnerTexts(), ['hltb', 'stratege', 'psn'])
        assert.deepEqual(await page.locator('[data-testid=dashboard-qc-source]').nth(1).locator('.dashboard-qc-counts > span').allInnerTexts(), ['✓ 0', '✗ 0', 'всего 0'])
        assert.equal(await page.locator('[data-testid=dashboard-tile]').count(), 5)
        await page.locator('[data-testid=integration-row]').first().waitFor()
      }],
    ['overview/', '/user/admin/dashboard', { parse_qc: 'hltb' },
      async (page) => {
        await page.locator('[data-testid=dashboard-tile]').first().waitFor()
        assert.equal(await page.locator('[data-testid=dashboard-qc-source]').count(), 0)
      }],
    ['parse-status/', '/user/admin/parsing', { sources: [{ name: 'hltb', total: 10, passed: 5, error: 1, pending: 4 }, null, 'x'], totals: { games_total: 4 } },
      async (page) => {
        await page.locator('[data-testid=parsing-source]').first().waitFor()
        assert.deepEqual(await page.locator('[data-testid=parsing-source] .parsing-source-name').allInnerTexts(), ['HowLongToBeat', '—', '—'])
        assert.deepEqual(await page.locator('[data-testid=parsing-source]').nth(1).locator('.parsing-counts > span').allInnerTexts(), ['✓ 0', '✗ 0', '⋯ 0'])
        await page.locator('[data-testid=parsing-totals]').waitFor()
      }],
    ['cron-runs/', '/user/admin/cron', { logs_dir: '/logs', jobs: [{ job: 'a', last_log: 'a.log', size: 5, tail: 'one text' }, null, { job: 'c', tail: ['x', null] }] },
      async (page) => {
        await page.locator('[data-testid=cron-job]').first().waitFor()
        assert.deepEqual(await page.locator('[data-testid=cron-job] .cron-name').allInnerTexts(), ['a', '', 'c'])
        assert.deepEqual(await page.locator('[data-testid=cron-job]').evaluateAll(js => js.map(j => j.querySelector('.cron-tail')?.textContent ?? j.querySelector('.cron-muted')?.textContent)),
          ['one text', 'Хвост лога пуст', 'x\n'])
        assert.equal((await page.locator('[data-testid=cron-folder]').innerText()).trim(), 'Папка с логами: /logs')
      }],
    ['cron-runs/', '/user/admin/cron', { logs_dir: '/logs', jobs: 'none' },
      async (page) => {
        await page.locator('[data-testid=cron-grid]').waitFor({ state: 'attached' })
        assert.equal(await page.locator('[data-testid=cron-job]').count(), 0)
      }],
  ]) {
    await suite.reset()
    await reply(path, body)
    const page = await staffPage(address)
    const errors = []
    page.on('pageerror', error => errors.push(error.message))
    try {
      await check(page)
      assert.equal(await page.locator('[data-testid=admin-sidebar], .admin-sidebar').count() > 0, true, `${address}: the sidebar`)
      assert.equal(await page.locator('.page-header-title').count(), 1, `${address}: the header`)
      assert.equal(await page.getByText('500 Ошибка').count(), 0, address)
      assert.deepEqual(errors, [], address)
    } finally {
      await page.close()
    }
  }
})
