// The achievement flags and how each is written. The list shows the first
// twelve, in this order; the last three appear on the achievement page only.
import type { AchievementFlags, FlagKey } from '../types/achievements'

export interface FlagInfo {
  key: FlagKey
  /** Plural label of the list's flag panel and tags; null when the list never shows it. */
  listLabel: string | null
  /** Tag text colour and background; null for flags the list does not show. */
  color: string | null
  background: string | null
  /** The flag panel writes the label of these flags in red. */
  warning: boolean
  /** Singular label of the achievement page. */
  pageLabel: string
}

const flag = (
  key: FlagKey, listLabel: string | null, color: string | null, background: string | null,
  warning: boolean, pageLabel: string,
): FlagInfo => ({ key, listLabel, color, background, warning, pageLabel })

export const ACHIEVEMENT_FLAGS: readonly FlagInfo[] = Object.freeze([
  flag('story', 'Сюжетные', '#0369a1', '#e0f2fe', false, 'Сюжетное'),
  flag('missable', 'Пропускаемые', '#991b1b', '#fee2e2', true, 'Пропускаемое'),
  flag('collectable', 'Собирательные', '#92400e', '#fef3c7', false, 'Собирательное'),
  flag('buggy', 'Глючные', '#9f1239', '#fce7f3', true, 'Багованое'),
  flag('online', 'Онлайн', '#5b21b6', '#ddd6fe', true, 'Онлайн'),
  flag('multiplayer', 'Мультиплеер', '#5b21b6', '#ddd6fe', false, 'Мультиплеер'),
  flag('grind', 'Гринд', '#9a3412', '#fed7aa', true, 'Гринд'),
  flag('time_limited', 'На время', '#7f1d1d', '#fecaca', true, 'На время'),
  flag('difficulty_depends', 'От сложности', '#78350f', '#fde68a', false, 'От сложности'),
  flag('time_consuming', 'Долгие', '#831843', '#fbcfe8', false, 'Долгое'),
  flag('unmissable', 'Непропускаемые', '#065f46', '#d1fae5', false, 'Непропускаемый'),
  flag('unobtainable', 'Недостижимые', '#374151', '#e5e7eb', false, 'Недостижимое'),
  flag('finish_story', null, null, null, false, 'Прошел сюжет'),
  flag('next_playthrough', null, null, null, false, 'Только в НГ+'),
  flag('difficult', null, null, null, false, 'Сложное'),
])

/** The flags the achievements list shows, in its order. */
export const LIST_FLAGS: readonly FlagInfo[] = ACHIEVEMENT_FLAGS.slice(0, 12)
export const LIST_FLAG_KEYS: readonly FlagKey[] = LIST_FLAGS.map(f => f.key)

/** Label colours of a warning flag in the flag panel. */
export const WARNING_LABEL_COLOR = '#dc2626'
export const WARNING_LABEL_HOVER_COLOR = '#b91c1c'

export function isListFlagKey(value: unknown): value is FlagKey {
  return typeof value === 'string' && (LIST_FLAG_KEYS as readonly string[]).includes(value)
}

/** Only a literal true counts: an absent record or key means the flag is not set. */
export function hasFlag(details: AchievementFlags | null | undefined, key: FlagKey): boolean {
  return !!details && details[key] === true
}

/** Tags of a list card: every set list flag, in table order. */
export function listFlagTags(details: AchievementFlags | null | undefined): FlagInfo[] {
  return LIST_FLAGS.filter(f => hasFlag(details, f.key))
}
