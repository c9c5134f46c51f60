// The moderator user page's four reads: users/{id}/, its games/, timeline/
// and payments/. Account 17 is the full record (a stored Steam key, sync
// marks, a referrer, 120 games); 18 its referrer (only the key mark); 19 has
// no nickname and no configs; any other id answers 404.

export const STEAM_KEY = 'sk-TEST-3f9c2a'

const accounts = () => ({
  17: {
    id: 17, avatar: '', nickname: 'ivan', display_name: 'Иван Петров', name: 'Иван', is_active: true, is_admin: false,
    is_public: true, created_at: '2026-01-10T09:00:00+03:00', last_login_at: '2026-12-14T16:05:09+03:00',
    last_sync_time: null, sso_user_id: 'sso-17', phone_number: '+79001234567', birthday: '1990-05-01',
    steam_id: '76561198000000017', steam_key: STEAM_KEY, ps_id: '', xbox_id: 'ivanx', referrer: { id: 18, nickname: 'referrer' },
    referrals_count: 3, games_count: 120, achievements_count: 4521,
    configs: {
      norvalis_level: 12, steam_level: 30, ps_level: 0, xbox_level: 5, games_played: 120, games_finished: 40,
      games_platinum: 7, games_perfect: 2, total_hours: 1834, steam_error: 'timeout', ps_error: '', xbox_error: true, steam_key_error: null,
    },
  },
  18: {
    id: 18, avatar: '', nickname: 'referrer', display_name: '', name: '', is_active: false, is_admin: true, is_public: false,
    created_at: '2025-03-01T10:00:00+03:00', steam_key: null, referrer: null, referrals_count: 1,
    configs: { norvalis_level: 3, steam_key_error: 'invalid key' },
  },
  19: { id: 19, avatar: '', nickname: '', display_name: '', name: 'Без ника', is_active: true, created_at: '2026-02-01T10:00:00+03:00' },
})

const games = (id, count) => Array.from({ length: count }, (_, i) => ({
  id: `${id}-${i}`, game_id: 500 + i, game_title: `Игра ${i}`, platform: i % 3 === 0 ? '' : 'Steam', total_hours: i * 1.5,
  last_played: i % 4 === 0 ? null : '2026-12-01T12:00:00+03:00',
}))

const timelines = () => ({
  17: {
    statuses: [
      { id: 1, timestamp: '2026-12-10T10:00:00+03:00', game_id: 500, game_title: 'Игра 0', status_title: 'Прохожу' },
      { id: 2, timestamp: '2026-12-09T10:00:00+03:00', game_id: 501, game_title: 'Игра 1', status_title: 'Пройдено' },
    ],
    notes: [],
  },
  18: {
    statuses: [],
    notes: [{ id: 3, timestamp: '2026-12-08T10:00:00+03:00', game_id: 7, game_title: 'DOOM', title: 'План', notes: '<b>сначала</b> платина' }],
  },
})

const paymentsOf = () => ({
  17: {
    subscriptions: [{ id: 1, subscription_name: 'Gold', subscription_price: 197, start_date: '2026-11-01', end_date: '2026-12-01', is_active: true }],
    payments: [
      { id: 1, timestamp: '2026-11-01T12:00:00+03:00', amount: 1500, status: 'confirmed', subscription_name: 'Gold', payment_id: 'pay-1' },
      { id: 2, timestamp: '2026-11-02T12:00:00+03:00', amount: 197, status: 'pending', subscription_name: '', payment_id: '' },
      { id: 3, timestamp: '2026-11-03T12:00:00+03:00', amount: 47, status: 'failed' },
    ],
  },
  18: { subscriptions: [], payments: [] },
})

const notFound = [404, { detail: 'Not found.' }]
const idOf = segment => decodeURIComponent(segment)

function detail(table) {
  return ({ admin, params }) => {
    const record = admin.userDetail[table][idOf(params[0])]
    return record ? [200, record] : notFound
  }
}

export const patterns = [
  ['GET', /^users\/([^/]+)\/$/, detail('accounts')],
  ['GET', /^users\/([^/]+)\/timeline\/$/, ({ admin, params }) =>
    (admin.userDetail.accounts[idOf(params[0])] ? [200, admin.userDetail.timelines[idOf(params[0])] ?? { statuses: [], notes: [] }] : notFound)],
  ['GET', /^users\/([^/]+)\/payments\/$/, ({ admin, params }) =>
    (admin.userDetail.accounts[idOf(params[0])] ? [200, admin.userDetail.payments[idOf(params[0])] ?? {}] : notFound)],
  ['GET', /^users\/([^/]+)\/games\/$/, ({ admin, params, url }) => {
    const id = idOf(params[0])
    if (!admin.userDetail.accounts[id]) return notFound
    const all = id === '17' ? games(id, 120) : games(id, 2)
    const size = Number(url.searchParams.get('page_size')) || 20
    return [200, { count: all.length, results: all.slice(0, size) }]
  }],
]

export function reset(admin) {
  admin.userDetail = { accounts: accounts(), timelines: timelines(), payments: paymentsOf() }
}
