// The platform box and the stats row of the achievements list, as data.
import type { PlatformAchievements } from '../types/achievements'
import type { AchievementStats, GamePlatformInfo } from '../types/game'
import { hasPlatinumFacts, platinumFacts, uniqueAchievementsCount, type PlatinumFacts } from './achievementRecords'
import { defaultPlatformRecord, achievementPlatformIcon, platformRecordProgress, type AchievementPlatformIcon } from './platformChoice'

export interface PlatformButton {
  /** "platform": the player owns no record here; "record": one of the player's records. */
  kind: 'platform' | 'record'
  platform: PlatformAchievements
  record: GamePlatformInfo | null
  icon: AchievementPlatformIcon
  /** Shown only when the player owns more than one record on the platform. */
  label: string | null
  progress: string
  tooltip: string
  marked: boolean
  /** Unique achievements of the platform, on the selected record only. */
  unique: { count: number, tooltip: string } | null
}

export function platformButtons(
  platforms: PlatformAchievements[],
  selectedPlatformId: number | null,
  currentRecordId: number | null,
): PlatformButton[] {
  const buttons: PlatformButton[] = []
  for (const platform of platforms) {
    const icon = achievementPlatformIcon(platform.platform_title)
    const records = platform.game_platform_infos ?? []
    const owned = records.filter(r => r.is_user_owned)
    const selected = platform.platform_id === selectedPlatformId
    if (owned.length === 0) {
      buttons.push({
        kind: 'platform',
        platform,
        record: null,
        icon,
        label: null,
        progress: `--/${defaultPlatformRecord(platform)?.achievements?.length ?? 0}`,
        tooltip: platform.platform_title,
        marked: selected,
        unique: null,
      })
      continue
    }
    owned.forEach((record, index) => {
      const position = index + 1
      const name = record.game_id_on_platform || ''
      const progress = platformRecordProgress(record)
      const marked = selected && record.platform_info_id === currentRecordId
      const unique = uniqueAchievementsCount(platform)
      buttons.push({
        kind: 'record',
        platform,
        record,
        icon,
        label: owned.length > 1 ? (name || `P${position}`) : null,
        progress: `${progress.unlocked}/${progress.total}`,
        tooltip: `${platform.platform_title} ${name || `Профиль ${position}`}`,
        marked,
        unique: marked && unique > 0 ? { count: unique, tooltip: `${unique} уникальных для этой платформы` } : null,
      })
    })
  }
  return buttons
}

export interface StatsRow {
  /** Null when no platform of the list has an estimate; else the current platform's. */
  platinum: PlatinumFacts | null
  platinumPlayers: string
  perfectPlayers: string
}

const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0)

export function statsRow(
  platforms: PlatformAchievements[],
  current: PlatformAchievements | null,
  stats: Partial<AchievementStats> | null | undefined,
): StatsRow {
  const anyFacts = platforms.some(p => hasPlatinumFacts(p.user_platinum_data))
  const total = count(stats?.total_players)
  return {
    platinum: anyFacts ? platinumFacts(current?.user_platinum_data) : null,
    platinumPlayers: `${count(stats?.platinum_count)}/${total}`,
    perfectPlayers: `${count(stats?.perfect_count)}/${total}`,
  }
}
