// A player's game history and public record as the backend sends them; any
// field may be missing.

export type HistoryEventType = 'game_finished' | 'platinum_earned' | 'game_started' | 'game_paused' | 'game_abandoned'

export interface HistoryEvent {
  event_type?: string | null
  event_date?: string | null
  game_title?: string | null
  total_hours?: number | null
  platform?: string | null
  game_rating?: string | null
  game_rating_pohavala?: boolean | null
  game_rating_description?: string | null
  game_rating_pohavala_description?: string | null
  game_not_finish_reason?: string | null
  [field: string]: unknown
}

/** One page of the player's own history. */
export interface HistoryPage {
  results: HistoryEvent[]
  page: number
  total_pages: number
}

export interface PublicGamerGame {
  title?: string
  image?: string | null
  is_perfect?: boolean
  game_finish?: string | null
  rating?: string | null
  rating_description?: string | null
  plus_notes?: string[] | null
  minus_notes?: string[] | null
  latest_platform?: string | null
  [field: string]: unknown
}

type GamerId = number | string | null | undefined

interface IdCandidates {
  id?: GamerId
  user_id?: GamerId
  profile_id?: GamerId
  pk?: GamerId
  uid?: GamerId
  uuid?: GamerId
}

export interface PublicGamerProfile extends IdCandidates {
  nickname?: string | null
  is_public?: boolean | null
  norvalis_level?: number | null
  subscription_id?: number | null
  subscription?: string | null
  date_joined?: string | null
  games_played?: number | null
  games_finished?: number | null
  games_platinum?: number | null
  games_perfect?: number | null
  total_hours?: number | null
  steam_level?: number | null
  xbox_level?: number | null
  ps_level?: number | null
  ps_platinum?: number | null
  ps_gold?: number | null
  ps_silver?: number | null
  ps_bronze?: number | null
  top_rated_games?: PublicGamerGame[] | null
  recent_games?: PublicGamerGame[] | null
  user?: (IdCandidates & { nickname?: string | null }) | null
  profile?: IdCandidates | null
  [field: string]: unknown
}
