// Reading the backend's achievement records: what counts as base game, the
// comment counts, the platinum estimates, and the shape of the list reply.
import { readList } from '#core/utils/records'
import type {
  AchievementRecord, CommentSummary, CommentType, PlatformAchievements, UserPlatinumData,
} from '../types/achievements'
import type { GamePlatformInfo } from '../types/game'

/**
 * Base game or add-on, as counts, filters and plans decide it: an empty, absent
 * or "default" group (any case) is the base game. The group is not trimmed
 * here; only the list's grouping ignores surrounding blanks.
 */
export function isBaseGameAchievement(achievement: Pick<AchievementRecord, 'group'>): boolean {
  const group = achievement.group
  if (group === undefined || group === null || group === '') return true
  return String(group).toLowerCase() === 'default'
}

export interface CommentCounts {
  total: number
  advice: number
  question: number
  useful_link: number
}

const count = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0

/** Absent members count as 0, an absent summary as all zeros. */
export function readCommentSummary(summary: CommentSummary | null | undefined): CommentCounts {
  const types = (summary && typeof summary.types === 'object' && summary.types) || {}
  const typed = (type: CommentType) => count((types as Record<string, unknown>)[type])
  return {
    total: count(summary?.total),
    advice: typed('advice'),
    question: typed('question'),
    useful_link: typed('useful_link'),
  }
}

/** Absent unique count is 0. */
export function uniqueAchievementsCount(platform: PlatformAchievements): number {
  return count(platform.unique_achievements_count)
}

export interface PlatinumFacts {
  difficulty: number | null
  playthroughs: number | null
  hours: number | null
}

const known = (value: unknown): number | null => {
  const n = count(value)
  return n !== 0 ? n : null
}

/** Platinum estimates of a platform; absent or 0 is unknown (null) and not shown. */
export function platinumFacts(data: UserPlatinumData | null | undefined): PlatinumFacts {
  return {
    difficulty: known(data?.platinum_difficulty),
    playthroughs: known(data?.playthroughs),
    hours: known(data?.completionist_hours),
  }
}

export function hasPlatinumFacts(data: UserPlatinumData | null | undefined): boolean {
  const f = platinumFacts(data)
  return f.difficulty !== null || f.playthroughs !== null || f.hours !== null
}

/**
 * A reply of the list request that is not a list is an empty list; a member
 * that is no record is skipped, in the platforms, their records and their achievements.
 */
export function readPlatformList(reply: unknown): PlatformAchievements[] {
  return readList<PlatformAchievements>(reply).map(platform => (Array.isArray(platform.game_platform_infos)
    ? {
        ...platform,
        game_platform_infos: readList<GamePlatformInfo>(platform.game_platform_infos).map(info => (Array.isArray(info.achievements)
          ? { ...info, achievements: readList<AchievementRecord>(info.achievements) }
          : info)),
      }
    : platform))
}
