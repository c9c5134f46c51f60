// Records of the game API that every game tab page shares. The backend may
// send more members than these; records are kept whole as they arrive.
import type { AchievementRecord } from './achievements'

export const PLATFORM_STEAM = 'Steam'
export const PLATFORM_XBOX = 'Xbox'
export const PLATFORM_PLAYSTATION = 'PlayStation'

/** Public record of a game: GET /api/game/public/{id} */
export interface GameRecord {
  id?: number
  title?: string
  image?: string
  big_image?: string
  [member: string]: unknown
}

export interface HeroVideo {
  video?: string
  url?: string
  thumbnail?: string
}

/** Header record of a game: GET /api/game/public/{id}/header/ */
export interface GameHeader {
  release_year?: number
  image?: string
  hero_video?: string | HeroVideo
  hero_image?: { full?: string, thumbnail?: string }
  game_modes?: string[]
  cooperative?: boolean
  main_completion_hours?: number
  players_last_week?: number
  finish_success_count?: number
  /** Counts keyed by platform title, in the backend's order. */
  platform_achievements?: Record<string, number>
  genres?: { id: number, title: string }[]
  [member: string]: unknown
}

/** Game-wide achievement counts: GET /api/game/public/{id}/achievements/stats/ */
export interface AchievementStats {
  total_players: number
  platinum_count: number
  perfect_count: number
  friends_with_platinum: number
}

/** A game's record on one platform, as the public achievements list nests it. */
export interface GamePlatformInfo {
  platform_info_id: number
  is_user_owned?: boolean
  game_id_on_platform?: string
  achievements?: AchievementRecord[]
}

/**
 * The signed-in user's record of one game (GET /api/game/account/user-game/{id}/).
 * The game page keeps it whole; only the progress and notes tabs read members.
 */
export interface UserGameRecord {
  game_id?: number | string
  total_hours?: number
  current_status?: string
  platform_info?: unknown
  latest_played?: string
  game_configs?: { game_favorite?: boolean, game_hidden?: boolean }
  error?: unknown
  [member: string]: unknown
}
