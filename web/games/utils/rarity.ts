// Rarity as the achievements list shows it: the PlayStation trophy grade on
// PlayStation, the Xbox gamerscore on Xbox, nothing elsewhere.
import type { AchievementRecord } from '../types/achievements'
import { PLATFORM_PLAYSTATION, PLATFORM_XBOX } from '../types/game'
import { filled } from '#core/utils/present'

export const PS_RARITY_COLORS: Readonly<Record<string, string>> = Object.freeze({
  platinum: '#94a3ff',
  gold: '#f5c519',
  silver: '#b1b3b3',
  bronze: '#8c6239',
})

export const XBOX_RARITY_COLOR = '#107c10'
export const XBOX_RARITY_ICON = 'fa-solid fa-g'

export type RarityDisplay =
  | { kind: 'ps', grade: string, color: string | null }
  | { kind: 'xbox', value: string, color: string, icon: string }

/** Trophy colour of a grade in any letter case; null leaves the title's colour. */
export function psRarityColor(grade: unknown): string | null {
  if (typeof grade !== 'string') return null
  const key = grade.toLowerCase()
  return Object.prototype.hasOwnProperty.call(PS_RARITY_COLORS, key) ? PS_RARITY_COLORS[key] : null
}

/** Platform titles are compared exactly: "playstation" is not PlayStation. */
export function rarityDisplay(
  achievement: Pick<AchievementRecord, 'rarity_ps' | 'rarity_xbox'>,
  platformTitle: string | null | undefined,
): RarityDisplay | null {
  if (platformTitle === PLATFORM_PLAYSTATION && filled(achievement.rarity_ps)) {
    const grade = String(achievement.rarity_ps)
    return { kind: 'ps', grade: grade.toLowerCase(), color: psRarityColor(grade) }
  }
  if (platformTitle === PLATFORM_XBOX && filled(achievement.rarity_xbox)) {
    return { kind: 'xbox', value: String(achievement.rarity_xbox), color: XBOX_RARITY_COLOR, icon: XBOX_RARITY_ICON }
  }
  return null
}
