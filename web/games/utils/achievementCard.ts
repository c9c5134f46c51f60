// What one card of the achievements list shows. Secret achievements that the
// player has not unlocked are masked until the game's show-hidden flag is on.
import { pathSegment } from '#core/api'
import { formatShortDate } from '#core/utils/format'
import type { AchievementRecord } from '../types/achievements'

export const MASKED_TITLE = 'Это скрытое достижение'
export const MASKED_DESCRIPTION = 'оно скрыто во избежание спойлеров'
export const UNTITLED = 'Без названия'
export const ACHIEVED_COLOR = '#16a34a'

export function isMasked(a: Pick<AchievementRecord, 'hidden' | 'achieved'>, showHidden: boolean): boolean {
  return !showHidden && !!a.hidden && !a.achieved
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '')

export function achievementCardTitle(a: AchievementRecord, masked: boolean): string {
  const title = text(a.title)
  const titleEn = text(a.title_en)
  if (!masked && title && titleEn && title !== titleEn) return `${title} / ${titleEn}`
  if (masked) return MASKED_TITLE
  return title || titleEn || UNTITLED
}

/** Empty text: no description line. */
export function achievementCardDescription(a: AchievementRecord, masked: boolean): string {
  if (masked) return MASKED_DESCRIPTION
  return text(a.description)
}

/** The hidden-achievement picture stands for a masked card and for a missing icon. */
export function achievementCardPicture(a: AchievementRecord, masked: boolean, hiddenPictureUrl: string): string {
  if (masked) return hiddenPictureUrl
  const icon = text(a.icon)
  if (!icon) return hiddenPictureUrl
  return buildImageUrl(icon, null) || hiddenPictureUrl
}

/**
 * "05.03.24" in local time, a bare calendar date as that very day; an absent
 * value or one that is no date gives "".
 */
export function formatUnlockDate(value: unknown): string {
  if (typeof value !== 'string' && typeof value !== 'number' && !(value instanceof Date)) return ''
  return formatShortDate(value)
}

export interface AchievementCardStatus {
  achieved: boolean
  label: string
  icon: string
  /** Unlock date, "" when unknown or locked. */
  date: string
}

/**
 * Unlocked achievements always show their status; locked ones only on the
 * player's own record, since another player's locks say nothing about them.
 */
export function achievementCardStatus(a: AchievementRecord, ownRecord: boolean): AchievementCardStatus | null {
  if (a.achieved) {
    return { achieved: true, label: 'Получено', icon: 'fa-solid fa-circle-check', date: formatUnlockDate(a.achieved_time) }
  }
  if (ownRecord) return { achieved: false, label: 'Ещё не получено', icon: 'fa-regular fa-circle', date: '' }
  return null
}

/**
 * The in-app address of an achievement's page, each backend id one encoded
 * segment: an id such as "../../user/profile" cannot lead elsewhere. Null
 * when an id cannot be one ("", ".", "..", not a text or number).
 */
export function achievementPageAddress(gameId: unknown, achievementId: unknown): string | null {
  const game = pathSegment(gameId)
  const achievement = pathSegment(achievementId)
  return game === null || achievement === null ? null : `/games/${game}/achivements/view/${achievement}`
}

export interface AchievementCardView {
  title: string
  description: string
  picture: string
}

/** The texts and picture of one card; the rest is read from the record as is. */
export function achievementCardView(a: AchievementRecord, masked: boolean, hiddenPictureUrl: string): AchievementCardView {
  return {
    title: achievementCardTitle(a, masked),
    description: achievementCardDescription(a, masked),
    picture: achievementCardPicture(a, masked, hiddenPictureUrl),
  }
}
