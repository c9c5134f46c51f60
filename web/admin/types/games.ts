// The game moderation page's records as the moderator API sends them.

export type GameId = number | string

// One scrape of one outside source for a game.
export interface ScrapeRecord {
  error?: unknown
  passed?: unknown
  modified_title?: string | null
  hltb_title?: string | null
  guide_link?: string | null
  completion_hours_description?: string | null
  difficulty_description?: string | null
  missable_trophies_description?: string | null
  playthroughs_description?: string | null
}

// The backend's own play record of a game and the state of its moderation.
export interface GameplayInfo {
  confirmed?: boolean | null
  passed?: boolean | null
  no_finish_achieve?: boolean | null
  playthroughs?: number | string | null
  playthrough_description?: string | null
  platinum_difficulty?: number | string | null
  main_completion_hours?: number | string | null
  main_extra_hours?: number | string | null
  completionist_hours?: number | string | null
}

export interface GamePlatformEntry {
  platform: string
  game_id_on_platform: string | number | null
}

export interface AdminGameRow {
  id: GameId
  title: string
  image?: string | null
  igdb_id?: GameId | null
  platforms?: GamePlatformEntry[] | null
  cooperative?: boolean | null
  multiplatform?: boolean | null
  max_players?: number | null
  has_finish_story_achievement?: boolean | null
  gameplay_info?: GameplayInfo[] | null
  stratege_details?: ScrapeRecord[] | null
  psnprofiles_details?: ScrapeRecord[] | null
  trueachieves_details?: ScrapeRecord[] | null
  hltb_details?: ScrapeRecord | null
}

// The flag keys as the moderator API spells them (`difficuly_depends` so).
export type AchievementFlagKey =
  | 'buggy' | 'collectable' | 'difficult' | 'difficuly_depends' | 'finish_story' | 'grind' | 'missable'
  | 'multiplayer' | 'next_playthrough' | 'online' | 'story' | 'time_consuming' | 'time_limited' | 'unmissable'
  | 'unobtainable'

export type AchievementFlagRecord = Partial<Record<AchievementFlagKey, unknown>>

// The texts of a merged achievement that the editor shows and sends.
export interface AchievementTexts {
  icon?: string | null
  title?: string | null
  title_en?: string | null
  description?: string | null
  rarity_ps?: string | null
  rarity_xbox?: string | null
  group?: string | null
  progress_max?: number | string | null
  gameplay_achieves_info?: AchievementFlagRecord[] | null
}

export interface PlatformAchievement {
  id: GameId
  // The merged achievement this platform entry belongs to.
  achievement: GameId
  achievement_details?: AchievementTexts | null
}

export interface PlatformAchievementGroup {
  platform_title: string
  platform_info_id: GameId
  achievements?: PlatformAchievement[] | null
}

export interface CombinedAchievement extends AchievementTexts {
  id: GameId
  game_platform_achievements?: Array<{ platform_title: string, game_id_on_platform: string | number | null }> | null
}

// The reply of the IGDB check and of the re-link save.
export interface ActionResult<T = unknown> {
  success?: boolean
  error?: string | null
  data?: T
}

export interface IgdbCheckData {
  image_path?: string | null
  game_name?: string | null
  onlinecoop?: boolean | null
  onlinecoopmax?: number | null
}
