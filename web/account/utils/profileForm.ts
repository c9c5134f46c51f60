// How the profile page fills its working copy from the account record, and
// which tab an address asks for.
import type { AccountUser, SubscriptionInfo } from '#core/utils/account'
import type { ProfileForm } from '../types/profile'

export const emptyProfileForm = (): ProfileForm => ({
  steam_id: '',
  steam_img: '',
  steam_error: '',
  steam_key: '',
  steam_key_error: '',
  xbox_id: '',
  xbox_img: '',
  xbox_error: '',
  ps_id: '',
  ps_img: '',
  ps_error: '',
  nickname: '',
  subscription_info: '',
  total_spent_amount: '',
})

// Missing, null, false or empty give the empty text; the error marks may come
// as flags or records, which only need to stay non-empty.
function text(value: unknown): string {
  if (value === undefined || value === null || value === false) return ''
  if (typeof value === 'string') return value
  if (typeof value === 'object') return Object.keys(value).length > 0 ? JSON.stringify(value) : ''
  return String(value)
}

function subscription(value: unknown): SubscriptionInfo | '' {
  return value !== null && typeof value === 'object' && !Array.isArray(value) && Object.keys(value).length > 0
    ? value as SubscriptionInfo
    : ''
}

// Kopecks to roubles with the fraction kept; nothing paid is the empty text.
export function roubles(kopecks: unknown): string {
  const value = (typeof kopecks === 'string' && kopecks.trim() === '') ? Number.NaN : Number(kopecks)
  const result = value / 100
  return Number.isFinite(result) && result !== 0 ? String(result) : ''
}

export function profileFormFrom(account: Partial<AccountUser> | null | undefined): ProfileForm {
  const a = (account ?? {}) as Partial<AccountUser>
  const configs = a.user_configs && typeof a.user_configs === 'object' ? a.user_configs : {}
  return {
    steam_id: text(a.steam_id),
    steam_img: text(a.steam_img),
    steam_error: text(a.steam_error),
    steam_key: text(a.steam_key),
    steam_key_error: text(configs.steam_key_error),
    xbox_id: text(a.xbox_id),
    xbox_img: text(a.xbox_img),
    xbox_error: text(a.xbox_error),
    ps_id: text(a.ps_id),
    ps_img: text(a.ps_img),
    ps_error: text(a.ps_error),
    nickname: text(a.nickname),
    subscription_info: subscription(a.subscription_info),
    total_spent_amount: roubles(a.total_spent_amount),
  }
}

export const PROFILE_TABS = [
  { key: 'platforms', label: 'Игровые платформы', icon: 'fa-light fa-gamepad' },
  { key: 'notifications', label: 'Уведомления', icon: 'fa-light fa-bell' },
  { key: 'payments', label: 'Платежи и подписки', icon: 'fa-light fa-credit-card' },
  { key: 'referral', label: 'Реферальная программа', icon: 'fa-light fa-users' },
] as const

export const NOTIFICATIONS_TAB = 1

// The tab the query's `tab` names, or null: only "notifications" is known.
export function tabOfQuery(value: unknown): number | null {
  const first = Array.isArray(value) ? value[0] : value
  return first === 'notifications' ? NOTIFICATIONS_TAB : null
}
