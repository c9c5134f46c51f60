// Records in which the backend hands a game's achievements to the game pages.
// They are only read: no page changes them or sends them back.
import type { GamePlatformInfo } from './game'

export type FlagKey =
  | 'story' | 'missable' | 'collectable' | 'buggy' | 'online' | 'multiplayer'
  | 'grind' | 'time_limited' | 'difficulty_depends' | 'time_consuming'
  | 'unmissable' | 'unobtainable' | 'finish_story' | 'next_playthrough' | 'difficult'

/** Boolean marks keyed by flag key; an absent key is false. */
export type AchievementFlags = Partial<Record<FlagKey, boolean>>

export type PsRarity = 'platinum' | 'gold' | 'silver' | 'bronze'

export type CommentType = 'advice' | 'question' | 'useful_link'

export interface CommentSummary {
  total?: number
  types?: Partial<Record<CommentType, number>>
}

export interface UserPlatinumData {
  platinum_difficulty?: number
  playthroughs?: number
  completionist_hours?: number
}

export interface AchievementRecord {
  id: number
  title?: string
  title_en?: string
  description?: string
  icon?: string
  hidden?: boolean
  achieved?: boolean
  achieved_time?: string | null
  group?: string | null
  is_platform_unique?: boolean
  achievement_details?: AchievementFlags | null
  /** PlayStation trophy grade, in any letter case */
  rarity_ps?: string | null
  /** Xbox gamerscore, shown as sent */
  rarity_xbox?: number | string | null
  comment_summary?: CommentSummary | null
  progress_value?: number
  progress_max?: number
}

/** One platform's block of the public achievements list. */
export interface PlatformAchievements {
  platform_id: number
  platform_title: string
  unique_achievements_count?: number
  user_platinum_data?: UserPlatinumData | null
  game_platform_infos: GamePlatformInfo[]
}

/** One row of account `game-achievements/`. */
export interface UserAchievementRow {
  platform_info_id: number
  achieved: boolean
  date_unlocked?: string | null
  achievement_details?: AchievementFlags | null
}

// What every card of the list is drawn with beside its own achievement; the
// list and each block of it take the same.
export interface AchievementCardsContext {
  showHidden: boolean
  ownRecord: boolean
  platformTitle: string | null
  gameId: number | string
  hiddenPicture: string
}
