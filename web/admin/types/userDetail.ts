// One account as the moderator API's user page reads it.
import type { AdminId } from './users'

// The moderator API gives all four synchronisation marks inside `configs`.
export interface AdminUserConfigs {
  norvalis_level?: number | null
  steam_level?: number | null
  ps_level?: number | null
  xbox_level?: number | null
  games_played?: number | null
  games_finished?: number | null
  games_platinum?: number | null
  games_perfect?: number | null
  total_hours?: number | null
  steam_error?: unknown
  ps_error?: unknown
  xbox_error?: unknown
  steam_key_error?: unknown
}

export interface AdminUserDetail {
  avatar?: string | null
  nickname?: string | null
  display_name?: string | null
  name?: string | null
  is_active?: boolean
  is_admin?: boolean
  is_public?: boolean
  created_at?: string | null
  last_login_at?: string | null
  last_sync_time?: string | null
  sso_user_id?: string | null
  phone_number?: string | null
  birthday?: string | null
  steam_id?: string | null
  // Read for presence only: never shown, kept or logged.
  steam_key?: unknown
  ps_id?: string | null
  xbox_id?: string | null
  referrer?: { id: AdminId, nickname?: string | null } | null
  referrals_count?: number | null
  games_count?: number | null
  achievements_count?: number | null
  configs?: AdminUserConfigs | null
}

export interface AdminUserGame {
  id: AdminId
  game_id: AdminId
  game_title?: string | null
  platform?: string | null
  total_hours?: number | null
  last_played?: string | null
}

export interface AdminUserGamesPage {
  count?: number
  results?: AdminUserGame[]
}

export interface AdminTimelineStatus {
  id: AdminId
  timestamp?: string | null
  game_id: AdminId
  game_title?: string | null
  status_title?: string | null
}

export interface AdminTimelineNote {
  id: AdminId
  timestamp?: string | null
  game_id: AdminId
  game_title?: string | null
  title?: string | null
  notes?: string | null
}

export interface AdminUserTimeline {
  statuses?: AdminTimelineStatus[]
  notes?: AdminTimelineNote[]
}

export interface AdminUserSubscription {
  id: AdminId
  subscription_name?: string | null
  subscription_price?: number | null
  start_date?: string | null
  end_date?: string | null
  is_active?: boolean
}

export interface AdminUserPayment {
  id: AdminId
  timestamp?: string | null
  amount?: number | null
  status?: string | null
  subscription_name?: string | null
  payment_id?: string | null
}

export interface AdminUserPayments {
  subscriptions?: AdminUserSubscription[] | null
  payments?: AdminUserPayment[] | null
}
