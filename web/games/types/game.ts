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

/** One platform the player has a game on; only its title is read. */
export interface UserGamePlatform {
  title?: string
  [member: string]: unknown
}

/** The player's own settings of a game inside a library record; codes may be missing. */
export interface UserGameConfigs {
  // Null counts as false, like a missing flag.
  game_favorite?: boolean
  game_hidden?: boolean
  game_finish?: string | null
  game_platinum?: string | null
  want_to_play?: boolean | null
  rating?: string | null
  [member: string]: unknown
}

/**
 * The signed-in player's record of one game: every entry of the library
 * (GET /api/account/user-games/), the dashboard strips, and the game page's
 * own read (GET /api/game/account/user-game/{id}/). Records are kept whole as
 * they arrive; optional members may be missing or null.
 */
export interface UserGameRecord {
  /** The catalogue id, as the backend's JSON gives it: compared strictly, never converted. */
  game_id?: number | string
  /** The record's own id; the library's card key. */
  id?: number | string
  title?: string
  /** Cover address, used as it stands. */
  image?: string | null
  platform_info?: UserGamePlatform[] | unknown
  /** The play status as its label. */
  current_status?: string
  /** ISO date; "1970-01-01" when never launched. */
  latest_played?: string
  total_hours?: number
  latest_platform?: string | null
  is_recent?: boolean | null
  perfect_status?: unknown
  game_configs?: UserGameConfigs | null
  error?: unknown
  [member: string]: unknown
}
