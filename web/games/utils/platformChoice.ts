// Which platform and which record of it the achievements list shows: the
// address slug first, then the platform last chosen in this session, then
// the platform of the latest unlock, then the first platform.
import type { PlatformAchievements } from '../types/achievements'
import type { GamePlatformInfo } from '../types/game'
import { PLATFORM_PLAYSTATION, PLATFORM_STEAM, PLATFORM_XBOX } from '../types/game'
import { pathSegment } from '#core/api'
import { achievementPageAddress } from './achievementCard'
import { wholePercent } from './percent'

export function platformSlug(title: string | null | undefined): string {
  const slug = String(title ?? '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
  return slug || 'default'
}

/** The list's address on a platform, the game's id one encoded segment; null when the id cannot be one. */
export function achievementsAddress(gameId: string | number, platformTitle: string): string | null {
  const game = pathSegment(gameId)
  return game === null ? null : `/games/${game}/achivements/${platformSlug(platformTitle)}`
}

/** The route's catch-all segments after "/achivements/", as the router gives them. */
export function achievementsRouteSegments(param: unknown): string[] {
  if (Array.isArray(param)) return param.map(String).filter(s => s !== '')
  if (typeof param === 'string' && param !== '') return param.split('/').filter(s => s !== '')
  return []
}

/** The address slug: the first segment in lower case, or null. */
export function addressSlug(segments: string[]): string | null {
  return segments.length > 0 ? segments[0].toLowerCase() : null
}

/** "/achivements/view/15/..." is an old address of the achievement page; each id goes back encoded. */
export function viewRedirectAddress(routeGameId: string | number, segments: string[]): string | null {
  if (segments.length >= 2 && segments[0] === 'view') return achievementPageAddress(routeGameId, segments[1])
  return null
}

export function platformBySlug(platforms: PlatformAchievements[], slug: string | null): PlatformAchievements | null {
  if (!slug) return null
  return platforms.find(p => platformSlug(p.platform_title) === slug) ?? null
}

export const lastPlatformKey = (gameId: string | number) => `last-platform-${gameId}`

function sessionStore(): Storage | null {
  try {
    return typeof sessionStorage !== 'undefined' ? sessionStorage : null
  } catch {
    return null
  }
}

export function readLastPlatform(gameId: string | number): string | null {
  try {
    return sessionStore()?.getItem(lastPlatformKey(gameId)) ?? null
  } catch {
    return null
  }
}

/** A storage that refuses writes only loses the memory of the choice. */
export function writeLastPlatform(gameId: string | number, platformId: number): void {
  try {
    sessionStore()?.setItem(lastPlatformKey(gameId), String(platformId))
  } catch { /* keep going without it */ }
}

/** The whole number at the start of the stored text, or null when there is none. */
export function parseStoredPlatformId(text: string | null | undefined): number | null {
  if (typeof text !== 'string') return null
  const id = Number.parseInt(text, 10)
  return Number.isNaN(id) ? null : id
}

const unlockTime = (value: unknown): number => {
  if (typeof value !== 'string' && typeof value !== 'number') return Number.NaN
  return new Date(value).getTime()
}

/** Platform of the latest unlock over all records; at equal times the first met wins. */
export function latestUnlockPlatform(platforms: PlatformAchievements[]): PlatformAchievements | null {
  let best: PlatformAchievements | null = null
  let bestTime = Number.NEGATIVE_INFINITY
  for (const platform of platforms) {
    for (const record of platform.game_platform_infos ?? []) {
      for (const a of record.achievements ?? []) {
        if (!a.achieved || !a.achieved_time) continue
        const t = unlockTime(a.achieved_time)
        if (Number.isNaN(t)) continue
        if (t > bestTime) {
          bestTime = t
          best = platform
        }
      }
    }
  }
  return best
}

// replaceWith: the address to put in place of the current one, or null to keep it.
export interface PlatformChoice { platform: PlatformAchievements, replaceWith: string | null }

/**
 * The selection after a load. When the slug names a platform it is kept and
 * the address stays; otherwise the fallbacks choose one and the address must
 * be replaced by that platform's address. Null for an empty list.
 */
export function choosePlatform(
  platforms: PlatformAchievements[],
  slug: string | null,
  storedText: string | null,
  gameId: string | number,
): PlatformChoice | null {
  if (platforms.length === 0) return null
  const bySlug = platformBySlug(platforms, slug)
  if (bySlug) return { platform: bySlug, replaceWith: null }

  const storedId = parseStoredPlatformId(storedText)
  const chosen = (storedId !== null && platforms.find(p => p.platform_id === storedId))
    || latestUnlockPlatform(platforms)
    || platforms[0]
  return { platform: chosen, replaceWith: achievementsAddress(gameId, chosen.platform_title) }
}

/** First owned record, else the first record, else none. */
export function defaultPlatformRecord(platform: PlatformAchievements | null | undefined): GamePlatformInfo | null {
  const records = platform?.game_platform_infos ?? []
  return records.find(r => r.is_user_owned) ?? records[0] ?? null
}

/** A platform button (no owned record) selects the first record not owned, else the first. */
export function platformButtonRecord(platform: PlatformAchievements): GamePlatformInfo | null {
  const records = platform.game_platform_infos ?? []
  return records.find(r => !r.is_user_owned) ?? records[0] ?? null
}

/** The selected record when the platform still has it, else its first record. */
export function currentPlatformRecord(
  platform: PlatformAchievements | null | undefined,
  selectedRecordId: number | null,
): GamePlatformInfo | null {
  const records = platform?.game_platform_infos ?? []
  return records.find(r => r.platform_info_id === selectedRecordId) ?? records[0] ?? null
}

export interface RecordProgress {
  unlocked: number
  total: number
  percent: number
}

export function platformRecordProgress(record: GamePlatformInfo | null | undefined): RecordProgress {
  const list = record?.achievements ?? []
  const unlocked = list.filter(a => a.achieved).length
  const total = list.length
  const percent = total === 0 ? 0 : wholePercent(unlocked, total)
  return { unlocked, total, percent }
}

export type AchievementPlatformIcon = { icon: string, letter: null } | { icon: null, letter: string }

const BRAND_ICONS: Record<string, string> = {
  [PLATFORM_PLAYSTATION]: 'fa-brands fa-playstation',
  [PLATFORM_XBOX]: 'fa-brands fa-xbox',
  [PLATFORM_STEAM]: 'fa-brands fa-steam',
}

export function achievementPlatformIcon(title: string | null | undefined): AchievementPlatformIcon {
  const text = String(title ?? '')
  const icon = Object.prototype.hasOwnProperty.call(BRAND_ICONS, text) ? BRAND_ICONS[text] : undefined
  return icon ? { icon, letter: null } : { icon: null, letter: Array.from(text)[0] ?? '' }
}

/** Any record of any platform has achievements: the header regions are shown. */
export function hasAnyAchievements(platforms: PlatformAchievements[]): boolean {
  return platforms.some(p => (p.game_platform_infos ?? []).some(r => (r.achievements?.length ?? 0) > 0))
}
