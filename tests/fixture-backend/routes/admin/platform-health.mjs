// The platform's health as the moderator panel reads it: the dashboard's
// counters, the proxy and integration status, the scheduled jobs' logs, the
// parsing summary and each source's scrape records. Every reply is the
// default below until a test sets its own through /__control/admin/reply
// (one-shot reads) or /__control/admin/rows (the records of `parse/<key>/`).
import { listPage } from './list.mjs'

export const overview = {
  users: { total: 12345, new_24h: 5, new_7d: 40, active_30d: 3210 },
  content: { games: 48210, achievements: 1520400 },
  community: { messages_24h: 812, comments_24h: 37 },
  finance: { active_subscriptions: 214, payments_24h: 3, revenue_24h: 1500 },
  parse_qc: {
    hltb: { passed: 80, errors: 20, total: 200 },
    stratege: { passed: 0, errors: 0, total: 0 },
    psnprofiles: { passed: 60, errors: 50, total: 90 },
  },
}

export const proxyStatus = { configured: true, status: 'up', error: '' }

export const tokensStatus = {
  steam: { configured: true },
  xbox: { client_id_set: true, client_secret_set: true, token_file: '/srv/velmar/xbox_token.json', token_file_exists: true, token_file_mtime: '2026-12-14T16:05:09+03:00' },
  psn: { token_set: true },
  igdb: { client_id_set: true, access_token_set: false },
  deepl: { configured: false },
  s3: { access_key_set: true, endpoint: 'https://s3.ru1.storage.beget.cloud' },
  sso: { base_url: 'https://auth.norvalis.ru', client_id_set: true, callback_url: 'https://norvalis.ru/auth/callback' },
  ops_relay: { url: 'https://relay.norvalis.ru/events', service_key_set: false },
  outbound_proxy: { set: true, value_preview: 'socks5://proxy.example:10…' },
}

export const cronRuns = {
  logs_dir: '/srv/velmar-bo/logs',
  jobs: [
    { job: 'outbound_health_check', last_modified: '2026-12-14T15:00:00+03:00', last_log: 'outbound_health_check.log', size: 512, tail: ['proxy up', '<b>x</b>'] },
    { job: 'get_parse_results', last_modified: '', last_log: '', size: 0, tail: [] },
  ],
}

export const parseStatus = {
  sources: [
    { name: 'hltb', total: 48210, passed: 40100, error: 2100, pending: 6010 },
    { name: 'stratege', total: 0, passed: 0, error: 0, pending: 0 },
    { name: 'psnprofiles', total: 900, passed: 500, error: 100, pending: 300 },
    { name: 'trueachievements', total: 10, passed: 10, error: 0, pending: 0 },
    { name: 'a/b', total: 1, passed: 1, error: 0, pending: 0 },
  ],
  totals: { games_total: 3, igdb_full_info: 2, steam_full_info: 1200, psn_full_info: 0, xbox_full_info: 4 },
}

const records = {
  hltb: [
    { game_id: 7, game_title: 'Ведьмак 3', passed: true, error: true, hltb_title: 'The Witcher 3', gameplay_main: 51.5, gameplay_main_extra: 103, gameplay_completionist: 173 },
    { game_id: 9, game_title: 'Portal 2', passed: false, error: true, hltb_title: 'Portal 2', gameplay_main: 0, gameplay_main_extra: 13.5, gameplay_completionist: 22 },
    { game_id: 11, game_title: 'Hades', hltb_title: '', gameplay_main: null },
  ],
  stratege: [
    { game_id: 7, game_title: 'Ведьмак 3', passed: true, modified_title: 'Ведьмак 3: Дикая Охота', platform: 'PS4', difficulty: '5/10', completion_hours: 100, playthroughs: 1, used_link: 'https://www.stratege.ru/ps4/games/the_witcher_3' },
    { game_id: 9, game_title: 'Portal 2', error: true, modified_title: 'Portal 2', platform: 'PS3', difficulty: '', completion_hours: 0, playthroughs: 0, used_link: 'javascript:alert(1)' },
    { game_id: 11, game_title: 'Hades', modified_title: 'Hades', platform: 'PS5', used_link: '' },
  ],
  psnprofiles: [
    { game_id: 7, game_title: 'Ведьмак 3', passed: true, modified_title: 'The Witcher 3', platform: 'PS4', difficulty: '4', completion_hours: 80, playthroughs: 1, guide_link: 'https://psnprofiles.com/guide/1' },
  ],
  trueachievements: [
    { game_id: 9, game_title: 'Portal 2', passed: false, error: false, modified_title: 'Portal 2' },
  ],
}

const fixed = body => () => [200, body]
const status = rows => ({ url }) => {
  const flt = url.searchParams.get('flt')
  const kept = flt ? rows.filter(r => (r.passed ? 'passed' : r.error ? 'error' : 'pending') === flt) : rows
  return [200, listPage(kept, url.searchParams)]
}

export const routes = {
  'GET overview/': fixed(overview),
  'GET proxy-status/': fixed(proxyStatus),
  'GET tokens-status/': fixed(tokensStatus),
  'GET cron-runs/': fixed(cronRuns),
  'GET parse-status/': fixed(parseStatus),
  ...Object.fromEntries(Object.entries(records).map(([key, rows]) => [`GET parse/${key}/`, status(rows)])),
}
