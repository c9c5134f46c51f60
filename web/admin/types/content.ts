// Rows of the content lists; only these fields are read.

// The marks of an achievement, with `confirmed` once they are confirmed.
export type AdminAchievementFlags = Partial<Record<string, boolean | null>> & { confirmed?: boolean | null }

export interface AdminAchievementRow {
  id: number
  icon?: string | null
  title?: string | null
  title_en?: string | null
  description?: string | null
  game_id?: number | null
  game_title?: string | null
  // The DLC the achievement belongs to; "default" or empty for the base game.
  group?: string | null
  // "PLATINUM", "GOLD", "SILVER" or "BRONZE", shown as delivered.
  rarity_ps?: string | null
  // The Xbox gamerscore.
  rarity_xbox?: number | string | null
  hidden?: boolean | null
  flags?: AdminAchievementFlags | null
  comments_count?: number | null
}

export interface AdminCommentRow {
  id: number
  author_id?: number | string | null
  author_nickname?: string | null
  created_at?: string | null
  content?: string | null
  link_url?: string | null
  link_title?: string | null
  // For a reply, the id of the entry it answers.
  parent_comment?: number | string | null
  game_id?: number | null
  game_title?: string | null
  achievement_title?: string | null
  likes?: number | null
  dislikes?: number | null
  replies_count?: number | null
}

export interface AdminGamePlatformRow {
  id: number
  game_id?: number | null
  game_title?: string | null
  // "Steam", "PlayStation", "Xbox" or another platform.
  platform_title?: string | null
  // For Steam, the app id.
  game_id_on_platform?: string | number | null
  is_default?: boolean | null
}
