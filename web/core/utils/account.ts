// The signed-in user's record as the account API's `user/` returns it. The
// backend may send more; readers take absent texts as empty, counters as 0.

export interface SubscriptionInfo {
  id: number
  subscription_type?: string
  end_date?: string
}

export interface UserConfigs {
  norvalis_level?: number
  games_played?: number
  games_finished?: number
  games_platinum?: number
  games_perfect?: number
  total_hours?: number
  steam_level?: number
  ps_level?: number
  xbox_level?: number
  ps_bronze?: number
  ps_silver?: number
  ps_gold?: number
  ps_platinum?: number
  steam_key_error?: unknown
}

export interface AccountUser {
  id?: number | string
  user_id?: number | string
  nickname?: string
  name?: string
  is_staff?: boolean
  nightmode?: boolean
  is_public?: boolean
  avatar?: string
  avatar_url?: string
  xbox_img?: string
  ps_img?: string
  steam_img?: string
  steam_id?: string
  xbox_id?: string
  ps_id?: string
  steam_error?: unknown
  xbox_error?: unknown
  ps_error?: unknown
  steam_key?: string
  last_sync_time?: string
  total_spent_amount?: number
  subscription_info?: SubscriptionInfo | null | ''
  user_configs: UserConfigs
  profile?: { avatar_url?: string, avatar?: string }
  [member: string]: unknown
}
