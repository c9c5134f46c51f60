// The moderator dashboard in Chromium against the built client: its three
// reads at once, the counters, the quality bars, the proxy badge and the
// integration rows, and its links on.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { adminLists } from './lib/admin.mjs'
import { proxyStatus } from '../fixture-backend/routes/admin/platform-health.mjs'

const suite = pageSuite()
const { world, until } = suite
const lists = adminLists(world)

const READS = ['overview/', 'proxy-status/', 'tokens-status/']
const adminRequests = () => suite.requests(r => r.path.startsWith('/api/admin/'))
const reply = (path, body) => world.fixture.control('admin/reply', { path, body })

async function openDashboard() {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.staff)
  await page.goto(`${world.web.url}/user/admin/dashboard`)
  await page.locator('[data-testid=admin-frame]').waitFor()
  return page
}

// Until the three cards have left their loading texts.
const settled = page => page.waitForFunction(() => !document.querySelector('.dashboard-loading'))

// Makes the dashboard afresh by a move away and back inside the client.
const dashboardReads = () => adminRequests().filter(r => READS.some(p => r.path === `/api/admin/${p}`)).length
async function again(page) {
  await lists.go(page, '/user/admin/users')
  const count = dashboardReads()
  await lists.go(page, '/user/admin/dashboard')
  await until(() => dashboardReads() >= count + 3, 'the dashboard to read again')
  await settled(page)
}

test('three reads at once, the loading texts, then the tiles and the quality bars', async () => {
  // Held until all three have arrived: they went out before any was answered.
  for (const path of READS) await world.fixture.control('delay', { path: `/api/admin/${path}`, hold: true })
  const page = await openDashboard()
  try {
    await page.getByText('Загружаем метрики…').waitFor()
    await until(() => adminRequests().length >= 3, 'the three reads')
    const seen = adminRequests()
    // Sent together, they reach the fixture in no set order.
    assert.deepEqual(seen.map(r => r.path).sort(), READS.map(p => `/api/admin/${p}`).sort())
    for (const r of seen) assert.match(r.query, /^\?_=\d+$/)
    assert.equal(await page.locator('[data-testid=dashboard-proxy] .dashboard-loading').innerText(), '…')
    assert.equal(await page.locator('[data-testid=dashboard-tokens] .dashboard-loading').innerText(), '…')
    assert.equal(await page.locator('[data-testid=dashboard-qc-source]').count(), 0)
    assert.equal(await page.locator('.nrvls-link', { hasText: 'Подробно по парсингу' }).count(), 1)

    for (const path of READS) await world.fixture.control('release', { path: `/api/admin/${path}` })
    await settled(page)
    assert.equal(await page.title(), 'Дашборд • Панель Модера | Норвалис')
    assert.equal(await page.locator('.page-header-description').innerText(), 'Обзор платформы — метрики, здоровье крона, токены интеграций')
    const tiles = await page.locator('[data-testid=dashboard-tile]').evaluateAll(ts => ts.map(t => [...t.children].map(c => c.textContent)))
    assert.deepEqual(tiles, [
      ['12\u00a0345', 'Юзеров всего', '+5 за 24ч / +40 за 7д'],
      ['3\u00a0210', 'Активных за 30д', 'last_login_at'],
      ['48\u00a0210', 'Игр', '1\u00a0520\u00a0400 достижений'],
      ['812', 'Сообщений за 24ч', '37 комментов к ачивкам'],
      ['214', 'Активных подписок', '3 платежей за 24ч / 1\u00a0500 ₽'],
    ])
    const bars = await page.locator('[data-testid=dashboard-qc-source]').evaluateAll(cells => cells.map(cell => ({
      name: cell.querySelector('.dashboard-qc-name').textContent,
      bar: [...cell.querySelectorAll('.qc-segment')].map(s => [Math.round(parseFloat(s.style.width) * 100) / 100, s.title]),
      counts: [...cell.querySelector('.dashboard-qc-counts').children].map(c => c.textContent),
    })))
    assert.deepEqual(bars, [
      { name: 'hltb', bar: [[40, 'passed: 80'], [10, 'errors: 20'], [50, 'pending']], counts: ['✓ 80', '✗ 20', 'всего 200'] },
      { name: 'stratege', bar: [[33.33, 'passed: 0'], [33.33, 'errors: 0'], [33.33, 'pending']], counts: ['✓ 0', '✗ 0', 'всего 0'] },
      // More passed and failed than in all: the two share the bar.
      { name: 'psnprofiles', bar: [[54.55, 'passed: 60'], [45.45, 'errors: 50'], [0, 'pending']], counts: ['✓ 60', '✗ 50', 'всего 90'] },
    ])

    // A block missing from the reply shows 0.
    await reply('overview/', { users: { total: 7 }, parse_qc: {} })
    await again(page)
    const values = await page.locator('[data-testid=dashboard-tile]').evaluateAll(ts => ts.map(t => [...t.children].map(c => c.textContent)))
    assert.deepEqual(values.map(v => v[0]), ['7', '0', '0', '0', '0'])
    assert.deepEqual(values.map(v => v[2]), ['+0 за 24ч / +0 за 7д', 'last_login_at', '0 достижений', '0 комментов к ачивкам', '0 платежей за 24ч / 0 ₽'])
  } finally {
    await page.close()
  }
})

test('the proxy badge: text and colour decided apart, a failed read grey', async () => {
  const page = await openDashboard()
  try {
    await settled(page)
    const badge = async () => {
      const el = page.locator('[data-testid=proxy-badge]')
      return [(await el.innerText()).trim(), (await el.getAttribute('class')).split(' ').find(c => c.startsWith('badge-'))]
    }
    assert.deepEqual(await badge(), ['up', 'badge-success'])
    assert.equal(await page.locator('[data-testid=dashboard-proxy] .dashboard-note').innerText(),
      'Источник: Redis ключ nrvls:outbound:status. Обновляется крон-задачей outbound_health_check ежечасно.')
    const cases = [
      [{ ...proxyStatus, status: 'down', error: 'timeout' }, ['ошибка: timeout', 'badge-danger']],
      [{ ...proxyStatus, status: 'up', error: 'slow' }, ['ошибка: slow', 'badge-success']],
      [{ ...proxyStatus, status: 'degraded' }, ['degraded', 'badge-warn']],
      [{ ...proxyStatus, status: '' }, ['unknown', 'badge-warn']],
      [{ configured: false, status: 'down', error: 'x' }, ['не настроен (dev)', 'badge-muted']],
      [null, ['—', 'badge-muted']],
    ]
    for (const [body, expected] of cases) {
      if (body) await reply('proxy-status/', body)
      else await world.fixture.control('fail', { path: '/api/admin/proxy-status/', status: 500, times: 2 })
      await again(page)
      assert.deepEqual(await badge(), expected, JSON.stringify(body))
    }
  } finally {
    await page.close()
  }
})

test('integration rows, and the links on move inside the client', async () => {
  const page = await openDashboard()
  try {
    await settled(page)
    const rows = () => page.locator('[data-testid=integration-row]').evaluateAll(rs => rs.map(r => [
      r.querySelector('i').className.includes('circle-check') ? 'set' : 'unset', ...[...r.querySelectorAll('span')].map(s => s.textContent),
    ]))
    assert.deepEqual(await rows(), [
      ['set', 'Steam API', 'STEAM_API_KEY'],
      ['set', 'Xbox Live', 'token-файл: /srv/velmar/xbox_token.json'],
      ['set', 'PSN API', 'PSN_API_TOKEN'],
      ['unset', 'IGDB', 'IGDB_CLIENT_ID + ACCESS_TOKEN'],
      ['unset', 'DeepL', 'DEEPL_AUTH_KEY'],
      ['set', 'Beget S3', 'https://s3.ru1.storage.beget.cloud'],
      // An address without its key: red, with the address.
      ['unset', 'Ops Relay', 'https://relay.norvalis.ru/events'],
      ['set', 'nrvls-auth SSO', 'https://auth.norvalis.ru'],
    ])
    await reply('tokens-status/', { xbox: { client_id_set: true, client_secret_set: true, token_file: '/t', token_file_exists: false } })
    await again(page)
    assert.deepEqual((await rows()).map(r => r.join(' ')), [
      'unset Steam API STEAM_API_KEY', 'set Xbox Live XBOX_CLIENT_ID/SECRET', 'unset PSN API PSN_API_TOKEN',
      'unset IGDB IGDB_CLIENT_ID + ACCESS_TOKEN', 'unset DeepL DEEPL_AUTH_KEY', 'unset Beget S3 AWS_ACCESS_KEY_ID',
      'unset Ops Relay OPS_RELAY_URL', 'unset nrvls-auth SSO SSO_BASE_URL',
    ])

    await page.evaluate(() => { window.__stayed = true })
    for (const [text, path] of [['Подробно по парсингу', '/user/admin/parsing'], ['Подробно', '/user/admin/tokens'], ['Перейти на страницу Cron', '/user/admin/cron']]) {
      const link = page.locator('a.nrvls-link', { hasText: new RegExp(`^\\s*${text}$`) })
      assert.equal(await link.locator('i.fa-light.fa-share-from-square').count(), 1, text)
      await link.click()
      await page.waitForFunction(p => location.pathname === p, path)
      assert.equal(await page.evaluate(() => window.__stayed), true, text)
      await lists.go(page, '/user/admin/dashboard')
      await settled(page)
    }
  } finally {
    await page.close()
  }
})
