// Rules of the public gamer page: whose page it is, how long the player has
// been with us, and how the record's games and levels read.
import { readList } from '#core/utils/records'
import type { SupportPrefill } from '#core/utils/support'
import { pluralRu, readDate } from '#core/utils/format'
import type { PublicGamerGame, PublicGamerProfile } from '../types/gamer'
import { present } from '#core/utils/present'

export type GamerId = number | string

type Holder = Record<string, unknown> | null | undefined

// The backend has carried the player's id under many names over time; the
// order is the one the page has always looked them up in.
const ID_LOOKUP: ReadonlyArray<[member: 'self' | 'user' | 'profile', field: string]> = [
  ['self', 'id'], ['self', 'user_id'], ['self', 'profile_id'],
  ['user', 'id'], ['user', 'user_id'], ['user', 'profile_id'], ['user', 'pk'],
  ['profile', 'id'], ['profile', 'user_id'],
  ['self', 'pk'], ['self', 'uid'], ['self', 'uuid'],
  ['user', 'uid'], ['user', 'uuid'],
  ['profile', 'pk'], ['profile', 'uid'], ['profile', 'uuid'],
]

export function resolveGamerId(profile: PublicGamerProfile | null | undefined): unknown {
  if (!profile || typeof profile !== 'object') return undefined
  const holders: Record<string, Holder> = {
    self: profile as Holder,
    user: (profile.user && typeof profile.user === 'object' ? profile.user : null) as Holder,
    profile: (profile.profile && typeof profile.profile === 'object' ? profile.profile : null) as Holder,
  }
  for (const [member, field] of ID_LOOKUP) {
    const value = holders[member]?.[field]
    if (present(value)) return value
  }
  return undefined
}

/** Two user ids are the same when both are present and read the same as text. */
export const sameId = (a: unknown, b: unknown): boolean => present(a) && present(b) && String(a) === String(b)

const nonEmpty = (value: unknown): value is string => typeof value === 'string' && value !== ''

export interface OwnProfileInput {
  gamerId: unknown
  viewerId: unknown
  profile: PublicGamerProfile
  routeNickname: string
  viewerNickname: unknown
}

export function isOwnProfile({ gamerId, viewerId, profile, routeNickname, viewerNickname }: OwnProfileInput): boolean {
  if (present(gamerId) && present(viewerId)) return sameId(gamerId, viewerId)
  const recordNickname = nonEmpty(profile.nickname) ? profile.nickname : profile.user?.nickname
  if (nonEmpty(recordNickname) && nonEmpty(viewerNickname)) return recordNickname.toLowerCase() === viewerNickname.toLowerCase()
  if (nonEmpty(routeNickname) && nonEmpty(viewerNickname)) return routeNickname.toLowerCase() === viewerNickname.toLowerCase()
  return false
}

const YEAR = ['год', 'года', 'лет'] as const
const MONTH = ['месяц', 'месяца', 'месяцев'] as const

/**
 * Calendar months since joining, the day of the month aside: "3 месяца",
 * "1 год и 2 месяца". Empty without a readable date; a date in a later month
 * (a clock behind the server's) counts as this month.
 */
export function formatMembershipAge(dateJoined: unknown, now: Date = new Date()): string {
  if (!nonEmpty(dateJoined)) return ''
  // A bare calendar date is that day here, not the day before west of Greenwich.
  const joined = readDate(dateJoined)
  if (!joined) return ''
  const months = Math.max(0, (now.getFullYear() - joined.getFullYear()) * 12 + (now.getMonth() - joined.getMonth()))
  if (months < 12) return `${months} ${pluralRu(months, MONTH)}`
  const years = Math.floor(months / 12)
  const rest = months % 12
  const yearText = `${years} ${pluralRu(years, YEAR)}`
  return rest === 0 ? yearText : `${yearText} и ${rest} ${pluralRu(rest, MONTH)}`
}

export function gamerComplaintPrefill(nickname: unknown, gamerId: unknown): SupportPrefill {
  const name = nonEmpty(nickname) ? nickname : 'пользователь'
  const id = present(gamerId) ? ` (ID ${gamerId})` : ''
  return {
    category: 'complaint',
    subject: `Жалоба на пользователя: ${name}`,
    message: `Профиль: ${name}${id}\n\nПричина жалобы:\n`,
  }
}

export interface GamerRating {
  label: string
  short: string
  icon: string
  badge: string
  colour: string
}

const RATINGS: Record<string, GamerRating> = {
  rating_bad: { label: 'Ужасно', short: 'ужасно', icon: 'fa-duotone fa-thumbs-down', badge: '#ff6b6b', colour: '#dc2626' },
  rating_ok: { label: 'Ну ок', short: 'ок', icon: 'fa-duotone fa-forward', badge: '#74b9ff', colour: '#2563eb' },
  rating_good: { label: 'Хорошо', short: 'хорошо', icon: 'fa-duotone fa-face-smile', badge: '#55efc4', colour: '#16a34a' },
  rating_great: { label: 'Отлично', short: 'отлично', icon: 'fa-duotone fa-thumbs-up', badge: '#00b894', colour: '#15803d' },
  rating_top: { label: 'Мой топ', short: 'топ', icon: 'fa-duotone fa-medal', badge: '#fdcb6e', colour: '#edc801' },
}

/** A rated game's rating; none for a missing, unset or unknown code. */
export const gamerRating = (code: unknown): GamerRating | null => (typeof code === 'string' ? RATINGS[code] ?? null : null)

export function latestPlatformIcon(platform: unknown): string {
  if (platform === 'Steam') return 'fa-brands fa-steam'
  if (platform === 'PlayStation') return 'fa-brands fa-playstation'
  if (platform === 'Xbox') return 'fa-brands fa-xbox'
  return 'fa-light fa-gamepad'
}

/** A perfect game outranks a finished one. */
export function gameMark(game: PublicGamerGame): 'perfect' | 'finished' | null {
  if (game.is_perfect) return 'perfect'
  if (game.game_finish === 'finish_success') return 'finished'
  return null
}

export const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter(nonEmpty) : [])

export const listOf = <T extends object>(value: unknown): T[] => readList<T>(value)

const GAME_COUNTERS = ['games_played', 'games_finished', 'games_platinum', 'games_perfect'] as const

/** The record as the page shows it: a missing game counter reads 0. */
export function withCounters(profile: PublicGamerProfile): PublicGamerProfile {
  const shown = { ...profile }
  for (const field of GAME_COUNTERS) if (!present(shown[field])) shown[field] = 0
  return shown
}

export const isNonZero = (value: unknown): boolean => present(value) && value !== 0 && value !== '0'
