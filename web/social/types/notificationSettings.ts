// The notification settings as the panel holds them.

export type NotificationChannel = 'in_app' | 'email' | 'telegram' | 'push_pwa' | 'push_android' | 'push_desktop'

export const NOTIFICATION_CHANNELS: readonly NotificationChannel[] = ['in_app', 'push_pwa', 'push_android', 'push_desktop', 'email', 'telegram']

export type DigestMode = 'instant' | 'daily' | 'weekly'

export interface ChannelStatus {
  connected: boolean
  address?: string
  device_count?: number
}

export type ChannelStatuses = Record<NotificationChannel, ChannelStatus>

export interface NotificationPreference {
  code: string
  title: string
  description: string
  category: string
  priority: string
  allow_user_disable: boolean
  in_app: boolean
  push_pwa: boolean
  push_android: boolean
  push_desktop: boolean
  email: boolean
  telegram: boolean
  digest_mode: DigestMode | string
}

export type PreferenceSaveItem = Pick<NotificationPreference, 'code' | NotificationChannel | 'digest_mode'>

export interface PreferenceError {
  code?: unknown
  field?: unknown
  detail?: unknown
}

// The settings reply as it may come: anything may be missing.
export interface NotificationSettingsReply {
  channels?: Partial<Record<NotificationChannel, Partial<ChannelStatus> | null>> | null
  preferences?: unknown
}

export interface WebPushResult {
  ok: boolean
  reason?: string
}
