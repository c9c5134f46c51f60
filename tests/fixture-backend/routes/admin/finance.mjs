// The moderator finance and referral pages: payments/ and subscriptions/
// (with their `status` filter), affiliates/, the tariffs of
// subscription-types/ (a bare array) and the one record of norvalis-config/.
// A test replaces a reply through /__control/admin/reply or the rows of a
// list through /__control/admin/rows.
import { listPage } from './list.mjs'

const XSS = '<img src=x onerror=alert(1)>'

const payments = () => [
  { id: 1, user_id: 10, user_nickname: 'ivan', amount: 197, status: 'confirmed', subscription_name: 'Золото (месяц)', payment_id: '7001', rebill_id: 'rb-7001', timestamp: '2026-12-14T16:46:03+03:00' },
  { id: 2, user_id: 11, user_nickname: 'olga', amount: 1997, status: 'pending', subscription_name: 'Золото (год)', payment_id: '7002', rebill_id: '', timestamp: '2026-12-14T10:00:00+03:00' },
  { id: 3, user_id: 12, user_nickname: XSS, amount: 47, status: 'failed', subscription_name: XSS, timestamp: '' },
  { id: 4, user_id: 13, user_nickname: 'petr', status: 'rejected', subscription_name: 'Серебро (месяц)', payment_id: '7004', rebill_id: null },
  { id: 5, user_id: 14, user_nickname: 'anna', amount: '1500.00', status: 'refunded', subscription_name: 'Навсегда', payment_id: '7005', rebill_id: 'rb-7005', timestamp: '2026-12-01T09:30:00+03:00' },
]

const subscriptions = () => [
  { id: 1, user_id: 10, user_nickname: 'ivan', subscription_name: 'Золото (месяц)', subscription_price: 197, start_date: '2026-12-14', end_date: '2027-01-14T00:00:00+03:00', is_active: true },
  { id: 2, user_id: 11, user_nickname: 'olga', subscription_name: 'Навсегда', subscription_price: 2997, start_date: '2026-01-10T12:00:00+03:00', end_date: null, is_active: false },
  { id: 3, user_id: 12, user_nickname: XSS, subscription_name: 'Серебро (год)', start_date: '', end_date: '2026-06-01' },
]

const subscriptionTypes = () => [
  { id: 1, name: 'Золото (месяц)', price: 197, duration: '1 месяц', active_subscriptions: 1 },
  { id: 2, name: 'Золото (год)', price: 1997, duration: 365, active_subscriptions: 1204 },
  { id: 6, name: XSS, price: 2997, duration: 'всё время' },
]

const affiliates = () => [
  { id: 1, user_id: 10, user_nickname: 'ivan', card: '4276 **** **** 1234', personal_discount: 12.5, referrals_count: 3, personal_withdraw: 1500, total_withdraw: 12000, total_payouts: 4 },
  { id: 2, user_id: 11, user_nickname: XSS, card: null },
  { id: 3, user_id: 12, user_nickname: 'petr', card: '', personal_discount: 10, referrals_count: 1250, personal_withdraw: '99.90', total_withdraw: 0, total_payouts: 0 },
]

export const norvalisConfig = { id: 1, global_affiliate_percent: 12.5, global_affiliate_discount: 10 }

const byStatus = (rows, status, keep) => (status ? rows.filter(row => keep(row, status)) : rows)

export const routes = {
  'GET payments/': ({ admin, url }) =>
    [200, listPage(byStatus(admin.finance.payments, url.searchParams.get('status'), (row, s) => row.status === s), url.searchParams)],
  'GET subscriptions/': ({ admin, url }) =>
    [200, listPage(byStatus(admin.finance.subscriptions, url.searchParams.get('status'), (row, s) => (row.is_active === true) === (s === 'active')), url.searchParams)],
  'GET affiliates/': ({ admin, url }) => [200, listPage(admin.finance.affiliates, url.searchParams)],
  'GET subscription-types/': ({ admin }) => [200, admin.finance.subscriptionTypes],
  'GET norvalis-config/': () => [200, norvalisConfig],
}

export function reset(admin) {
  admin.finance = { payments: payments(), subscriptions: subscriptions(), subscriptionTypes: subscriptionTypes(), affiliates: affiliates() }
}
