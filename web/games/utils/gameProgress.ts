// The progress page's rules as data: when a block shows, what a save carries,
// the achievement counts and the status line of the game card.
import type { UserGameRecord } from '../types/game'
import {
  FINISH_SUCCESS, PLATINUM_SUCCESS, SAVED_MEMBERS,
  type GameDetails, type GameDetailsMember, type GameDetailsSave, type UserAchievementRow,
} from '../types/gameDetails'

/** An estimate or a count worth a figure: zero, null, empty and missing are none. */
export const hasFigure = (value: unknown): boolean =>
  value !== undefined && value !== null && value !== '' && value !== 0 && value !== false

export const isFinished = (details: GameDetails): boolean => details.game_finish === FINISH_SUCCESS
export const isFullyAchieved = (details: GameDetails): boolean => details.game_platinum === PLATINUM_SUCCESS

export type PlayedTime = 'under-hour' | 'hour-or-more' | 'unknown'

/** Exactly one hour counts as an hour or more; a record without hours is neither. */
export function playedTime(record: UserGameRecord): PlayedTime {
  const raw = record?.total_hours
  if (raw === undefined || raw === null || (raw as unknown) === '') return 'unknown'
  const hours = Number(raw)
  if (Number.isNaN(hours)) return 'unknown'
  return hours < 1 ? 'under-hour' : 'hour-or-more'
}

/** The player's record of the game, as far as the page counts it: one with a `game_id`. */
export const hasPlayerRecord = (record: UserGameRecord | null | undefined): boolean =>
  record?.game_id !== undefined && record?.game_id !== null && record?.game_id !== ''

/**
 * The body of a save. Once a read has succeeded it carries the whole state;
 * before that only the members the player changed, so that nothing stored
 * that the page never read is replaced by a default.
 */
export function detailsSaveBody(
  gameId: number | string,
  state: GameDetails,
  changed: ReadonlySet<GameDetailsMember>,
  readDone: boolean,
): GameDetailsSave {
  const body: GameDetailsSave = { game_id: gameId }
  for (const member of SAVED_MEMBERS) {
    if (readDone || changed.has(member)) (body as Record<string, unknown>)[member] = state[member]
  }
  return body
}

export interface AchievementMarks {
  missableTotal: number
  missableObtained: number
  collectableTotal: number
  collectableObtained: number
}

export const NO_MARKS: Readonly<AchievementMarks> = Object.freeze({
  missableTotal: 0, missableObtained: 0, collectableTotal: 0, collectableObtained: 0,
})

// A missing or unreadable date counts as the earliest time.
const unlockTime = (value: unknown): number => {
  if (typeof value !== 'string' || value === '') return Number.NEGATIVE_INFINITY
  const time = Date.parse(value)
  return Number.isNaN(time) ? Number.NEGATIVE_INFINITY : time
}

/**
 * The missable and collectable counts of the one platform record on which the
 * player unlocked something last; on equal dates the lowest record id wins.
 */
export function countAchievementMarks(rows: unknown): AchievementMarks {
  if (!Array.isArray(rows) || rows.length === 0) return { ...NO_MARKS }
  const groups = new Map<number, { latest: number, rows: UserAchievementRow[] }>()
  for (const row of rows as UserAchievementRow[]) {
    if (!row || typeof row !== 'object') continue
    const id = Number(row.platform_info_id)
    const group = groups.get(id) ?? { latest: Number.NEGATIVE_INFINITY, rows: [] }
    group.rows.push(row)
    group.latest = Math.max(group.latest, unlockTime(row.date_unlocked))
    groups.set(id, group)
  }
  let chosen: { latest: number, rows: UserAchievementRow[] } | undefined
  for (const id of [...groups.keys()].sort((a, b) => a - b)) {
    const group = groups.get(id)!
    if (!chosen || group.latest > chosen.latest) chosen = group
  }
  const marks = { ...NO_MARKS }
  for (const row of chosen?.rows ?? []) {
    const flags = row.achievement_details
    if (flags?.missable === true) {
      marks.missableTotal += 1
      if (row.achieved === true) marks.missableObtained += 1
    }
    if (flags?.collectable === true) {
      marks.collectableTotal += 1
      if (row.achieved === true) marks.collectableObtained += 1
    }
  }
  return marks
}

export interface PlayStatusLine {
  label: string
  icon?: string
  className?: string
  hint?: string
}

const STATUS_LINES: readonly PlayStatusLine[] = [
  { label: 'Играю', icon: 'fa-solid fa-play', className: 'status-playing' },
  { label: 'Не определено', icon: 'fa-regular fa-circle-question', className: 'status-undefined' },
  { label: 'Пылится', icon: 'fa-light fa-play', className: 'status-dusty', hint: 'больше 10 дней без запуска' },
  { label: 'Забросил', icon: 'fa-light fa-snowflake', className: 'status-abandoned', hint: 'больше 20 дней без запуска' },
  { label: 'На паузе', icon: 'fa-solid fa-pause', className: 'status-pause', hint: 'больше 20 дней без запуска, но ты хочешь её завершить' },
  { label: 'Не вернусь', icon: 'fa-solid fa-ban', className: 'status-nofinish' },
  { label: 'Финишировал', icon: 'fa-duotone fa-badge-check', className: 'status-finished' },
]

/** The card's status line: the table's entry, or any other label as plain text. */
export function playStatusLine(label: unknown): PlayStatusLine {
  const text = typeof label === 'string' ? label : label === undefined || label === null ? '' : String(label)
  return STATUS_LINES.find(entry => entry.label === text) ?? { label: text }
}

const PLATFORM_ICONS: Record<string, string> = {
  Steam: 'fa-brands fa-steam',
  PlayStation: 'fa-brands fa-playstation',
  Xbox: 'fa-brands fa-xbox',
}

/** One icon class per platform entry; an unknown title keeps its place empty. */
export function platformIcons(platforms: unknown): string[] {
  if (!Array.isArray(platforms)) return []
  return platforms.map(p => PLATFORM_ICONS[(p as { title?: string } | null)?.title ?? ''] ?? '')
}
