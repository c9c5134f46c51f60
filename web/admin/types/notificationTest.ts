// The notification test console's records on the moderator API.
import type { AdminId } from './users'

export interface NotificationTestMeta {
  types?: { code: string, title?: string | null, is_active?: boolean }[] | null
  channels?: { code: string, label?: string | null }[] | null
}

export type Audience = 'me' | 'specific' | 'all'

export interface AudienceQuery {
  audience: Audience
  user_query: string
}

export interface AudiencePreview {
  count?: number | null
  preview?: { id: AdminId, nickname?: string | null }[] | null
}

// The send request's body, its keys in the order the backend reads them.
export interface NotificationTestBody extends AudienceQuery {
  type_code: string
  channels: string[]
  title: string
  body: string
  confirm_all_users: boolean
}

export interface ChannelCounts {
  sent?: number | null
  skipped?: number | null
  failed?: number | null
}

export interface NotificationTestResult {
  users_processed?: number | null
  sent_count?: number | null
  per_channel?: Record<string, ChannelCounts> | null
  details?: {
    user_id: AdminId
    event_id: AdminId
    deliveries?: { channel: string, status?: string | null, last_error?: string | null }[] | null
  }[] | null
}
