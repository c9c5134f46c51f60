// Rules of the notification settings: the records as the panel holds them,
// the comparison snapshot, the error line of a rejected save, and which
// switches may move.
import {
  NOTIFICATION_CHANNELS, type ChannelStatus, type ChannelStatuses, type DigestMode, type NotificationChannel,
  type NotificationPreference, type NotificationSettingsReply, type PreferenceError, type PreferenceSaveItem,
} from '../types/notificationSettings'

export const DIGEST_MODES: ReadonlyArray<{ value: DigestMode, label: string }> = [
  { value: 'instant', label: 'Сразу' },
  { value: 'daily', label: 'Раз в день' },
  { value: 'weekly', label: 'Раз в неделю' },
]

// Only these types offer the frequency choice.
export const DIGEST_TYPES: readonly string[] = ['marketing_news', 'game_reminders']

export const CHANNEL_LABELS: Record<NotificationChannel, string> = {
  in_app: 'Внутри Хаба',
  push_pwa: 'PWA',
  push_android: 'Android',
  push_desktop: 'ПК',
  email: 'Email',
  telegram: 'Telegram',
}

const text = (value: unknown) => (typeof value === 'string' ? value : '')

export function defaultChannels(): ChannelStatuses {
  return {
    in_app: { connected: true },
    email: { connected: false, address: '' },
    telegram: { connected: false },
    push_pwa: { connected: false, device_count: 0 },
    push_android: { connected: false, device_count: 0 },
    push_desktop: { connected: false, device_count: 0 },
  }
}

const count = (value: unknown) => {
  const n = Number(value)
  return Number.isFinite(n) && n > 0 ? Math.floor(n) : 0
}

/** The reply's channels; the in-app channel is always connected, missing members count as not connected. */
export function readChannels(channels: NotificationSettingsReply['channels']): ChannelStatuses {
  const source = (channels && typeof channels === 'object' ? channels : {}) as Record<string, Partial<ChannelStatus> | null | undefined>
  const of = (channel: NotificationChannel) => source[channel] ?? {}
  const push = (channel: NotificationChannel): ChannelStatus => ({ connected: of(channel).connected === true, device_count: count(of(channel).device_count) })
  return {
    in_app: { connected: true },
    email: { connected: of('email').connected === true, address: text(of('email').address) },
    telegram: { connected: of('telegram').connected === true },
    push_pwa: push('push_pwa'),
    push_android: push('push_android'),
    push_desktop: push('push_desktop'),
  }
}

export function normalizePreference(raw: unknown): NotificationPreference {
  const source = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>
  const flag = (name: NotificationChannel) => source[name] === true
  return {
    code: text(source.code),
    title: text(source.title),
    description: text(source.description),
    category: text(source.category),
    priority: text(source.priority),
    allow_user_disable: source.allow_user_disable !== false,
    in_app: flag('in_app'),
    push_pwa: flag('push_pwa'),
    push_android: flag('push_android'),
    push_desktop: flag('push_desktop'),
    email: flag('email'),
    telegram: flag('telegram'),
    digest_mode: text(source.digest_mode) || 'instant',
  }
}

export function toSaveItem(preference: NotificationPreference): PreferenceSaveItem {
  return {
    code: preference.code,
    in_app: preference.in_app === true,
    push_pwa: preference.push_pwa === true,
    push_android: preference.push_android === true,
    push_desktop: preference.push_desktop === true,
    email: preference.email === true,
    telegram: preference.telegram === true,
    digest_mode: preference.digest_mode || 'instant',
  }
}

/** The list's save items sorted by code, as text: equal texts mean nothing to send. */
export function preferencesSnapshot(list: unknown): string {
  if (!Array.isArray(list)) return '[]'
  const items = list.map(p => toSaveItem(p as NotificationPreference))
  items.sort((a, b) => String(a.code ?? '').localeCompare(String(b.code ?? '')))
  return JSON.stringify(items)
}

// The save item's fields but its code, which holdsSaved compares first.
const SAVED_FIELDS: readonly Exclude<keyof PreferenceSaveItem, 'code'>[] = [...NOTIFICATION_CHANNELS, 'digest_mode']

/**
 * Whether the list holds the saved items, as their snapshots compare. While
 * the codes stand in the same places both snapshots sort alike, so the items
 * compare place by place, without writing a long list out twice.
 */
export function holdsSaved(list: readonly NotificationPreference[], saved: readonly PreferenceSaveItem[]): boolean {
  const aligned = list.length === saved.length && list.every((p, i) => p.code === saved[i].code)
  if (!aligned) return preferencesSnapshot(list) === preferencesSnapshot(saved)
  return list.every((p, i) => {
    const item = toSaveItem(p)
    return SAVED_FIELDS.every(field => item[field] === saved[i][field])
  })
}

/**
 * The record, reporting each write that changes one of its fields. A long
 * list learns of a switch moved this way: a deep watch over every field of
 * tens of thousands of records takes seconds for each change.
 */
export function reportingChanges<T extends object>(record: T, changed: () => void): T {
  return new Proxy(record, {
    set(target, key, value) {
      const fields = target as Record<PropertyKey, unknown>
      const before = fields[key]
      fields[key] = value
      if (before !== value) changed()
      return true
    },
  })
}

const FIELD_LABELS: Record<string, string> = { in_app: 'Внутри Хаба', push: 'Push', email: 'Email', telegram: 'Telegram' }

/** "code: channel — detail" for each entry, joined by " | "; empty for no entries. */
export function formatPreferenceErrors(errors: unknown): string {
  if (!Array.isArray(errors) || errors.length === 0) return ''
  return errors.map((raw) => {
    const entry = (raw && typeof raw === 'object' ? raw : {}) as PreferenceError
    const code = text(entry.code) || 'unknown'
    const field = text(entry.field)
    const label = field ? FIELD_LABELS[field] ?? field : 'тип'
    return `${code}: ${label} — ${text(entry.detail) || 'Ошибка обновления'}`
  }).join(' | ')
}

/**
 * A switch that may not move: a mandatory type keeps every channel it is on,
 * and a channel the user has not connected cannot be switched on.
 */
export function isPreferenceLocked(preference: NotificationPreference | null | undefined, channel: NotificationChannel | null | undefined, channels: ChannelStatuses): boolean {
  if (!preference || !channel) return false
  const on = preference[channel] === true
  if (preference.allow_user_disable === false && on) return true
  return channel !== 'in_app' && channels[channel]?.connected !== true && !on
}
