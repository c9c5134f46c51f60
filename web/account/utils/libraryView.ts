// The library page's rules: the header's sync age, the platform options of an
// account, the six filters and the sort. Pure, so they run on a 5,000-game
// library on every keystroke without touching the page.
import type { UserGameConfigs, UserGameRecord } from '#games'
import type { AccountUser } from '#core/utils/account'
import { ratingCode } from './gameRating'
import { filled } from '#core/utils/present'

export const LIBRARY_BATCH_SIZE = 56

export type LibrarySortKey = 'lastPlayed' | 'hoursPlayed'

export type ProgressValue =
  | 'want_to_play' | 'finish_will' | 'finish_success' | 'finish_other'
  | 'platinum_will' | 'platinum_success' | 'perfect_game' | 'platinum_other'

export interface LibrarySelections {
  search: string
  platforms: readonly string[]
  statuses: readonly string[]
  progress: readonly ProgressValue[]
  ratings: readonly string[]
  showHidden: boolean
}

export interface PlatformOption {
  label: string
  value: string
  icon: string
}

/** "Обновлены 5 часов назад", or empty when the account has no sync time. */
export function syncDescription(lastSyncTime: unknown, now: number = Date.now()): string {
  if (typeof lastSyncTime !== 'string' || lastSyncTime === '') return ''
  const at = Date.parse(lastSyncTime)
  if (Number.isNaN(at)) return ''
  // A clock behind the backend's would give a negative age.
  const hours = Math.max(0, Math.floor((now - at) / 3_600_000))
  return `Обновлены ${hours} часов назад`
}

/** One option per linked platform, in the order Steam, PlayStation, Xbox. */
export function platformOptions(account: Pick<AccountUser, 'steam_id' | 'ps_id' | 'xbox_id'> | null | undefined): PlatformOption[] {
  const options: PlatformOption[] = []
  if (filled(account?.steam_id)) options.push({ label: 'Steam', value: 'Steam', icon: 'fa-brands fa-steam' })
  if (filled(account?.ps_id)) options.push({ label: 'PS', value: 'PlayStation', icon: 'fa-brands fa-playstation' })
  if (filled(account?.xbox_id)) options.push({ label: 'Xbox', value: 'Xbox', icon: 'fa-brands fa-xbox' })
  return options
}

/** Status options, label and value alike; "Играю" also admits "Пылится". */
export const STATUS_OPTIONS = ['Играю', 'На паузе', 'Финишировал', 'Забросил', 'Не определено', 'Не вернусь'] as const

export interface ProgressGroup {
  label: string
  items: { label: string, value: ProgressValue }[]
}

export const PROGRESS_GROUPS: readonly ProgressGroup[] = [
  {
    label: 'Прохождение',
    items: [
      { label: 'Хочу попробовать', value: 'want_to_play' },
      { label: 'Хочу закончить', value: 'finish_will' },
      { label: 'Закончил', value: 'finish_success' },
      { label: 'Остальное', value: 'finish_other' },
    ],
  },
  {
    label: 'Достижения',
    items: [
      { label: 'Хочу достижения', value: 'platinum_will' },
      { label: 'Получил достижения', value: 'platinum_success' },
      { label: 'Совершенные игры', value: 'perfect_game' },
      { label: 'Остальное', value: 'platinum_other' },
    ],
  },
]

/** Every progress value, in the order the page first selects them. */
export const INITIAL_PROGRESS: readonly ProgressValue[] = [
  'finish_will', 'platinum_will', 'platinum_success', 'perfect_game', 'platinum_other', 'finish_success', 'finish_other', 'want_to_play',
]

/**
 * A "Совершенная игра": the record's own `perfect_status` set as backends
 * write a set flag (true, 1, or the text "true" or "1"); any other value,
 * such as the text "no", is not.
 */
export function isPerfectGame(record: Pick<UserGameRecord, 'perfect_status'>): boolean {
  const flag: unknown = record.perfect_status
  if (typeof flag === 'string') return ['true', '1'].includes(flag.trim().toLowerCase())
  return flag === true || flag === 1
}

const EMPTY_CONFIGS: UserGameConfigs = {}
const configsOf = (record: UserGameRecord): UserGameConfigs => record.game_configs ?? EMPTY_CONFIGS
const missing = (code: unknown) => code === undefined || code === null || code === ''

const progressTests: Record<ProgressValue, (record: UserGameRecord, configs: UserGameConfigs) => boolean> = {
  want_to_play: (_, c) => c.want_to_play === true && c.game_finish === 'finish_not_set',
  finish_will: (_, c) => c.game_finish === 'finish_will',
  finish_success: (_, c) => c.game_finish === 'finish_success',
  finish_other: (_, c) => missing(c.game_finish) || c.game_finish === 'finish_not_set' || c.game_finish === 'finish_not',
  platinum_will: (_, c) => c.game_platinum === 'platinum_will',
  platinum_success: (_, c) => c.game_platinum === 'platinum_success',
  perfect_game: record => isPerfectGame(record),
  platinum_other: (_, c) => missing(c.game_platinum) || c.game_platinum === 'platinum_not_set' || c.game_platinum === 'platinum_not',
}

export const matchesProgress = (record: UserGameRecord, selected: readonly ProgressValue[]): boolean =>
  selected.some(value => progressTests[value]?.(record, configsOf(record)) === true)

function onPlatform(record: UserGameRecord, platforms: ReadonlySet<string>): boolean {
  const entries = record.platform_info
  if (!Array.isArray(entries)) return false
  return entries.some(entry => typeof entry?.title === 'string' && platforms.has(entry.title))
}

function matchesStatus(status: unknown, statuses: ReadonlySet<string>): boolean {
  if (typeof status !== 'string') return false
  return statuses.has(status) || (status === 'Пылится' && statuses.has('Играю'))
}

/** The records of the full list that pass all six filters, in full-list order. */
export function filterLibrary(
  full: readonly UserGameRecord[],
  selections: LibrarySelections,
  isHidden: (gameId: UserGameRecord['game_id']) => boolean,
): UserGameRecord[] {
  // Not trimmed: "ab " matches only a blank after "ab".
  const search = selections.search.toLowerCase()
  const platforms = new Set(selections.platforms)
  const statuses = new Set(selections.statuses.filter(status => status !== 'Пылится'))
  const ratings = new Set(selections.ratings)
  return full.filter(record =>
    (search === '' || (typeof record.title === 'string' && record.title.toLowerCase().includes(search)))
    && onPlatform(record, platforms)
    && matchesStatus(record.current_status, statuses)
    && (selections.showHidden || !isHidden(record.game_id))
    && matchesProgress(record, selections.progress)
    && ratings.has(ratingCode(configsOf(record).rating)))
}

// Newest launch first; a date that does not parse goes last, like "1970-01-01".
const launchTime = (record: UserGameRecord) => {
  const time = typeof record.latest_played === 'string' ? Date.parse(record.latest_played) : Number.NaN
  return Number.isNaN(time) ? -Infinity : time
}
const hours = (record: UserGameRecord) =>
  (typeof record.total_hours === 'number' && !Number.isNaN(record.total_hours) ? record.total_hours : -Infinity)

/**
 * Sorts in place: pinned games first, then by the key, largest first; ties
 * keep their order. Each key is computed once, not per comparison.
 */
export function sortLibrary(
  list: UserGameRecord[],
  key: LibrarySortKey,
  isFavorite: (gameId: UserGameRecord['game_id']) => boolean,
): UserGameRecord[] {
  const measure = key === 'hoursPlayed' ? hours : launchTime
  const keyed = list.map((record, index) => ({ record, index, pinned: isFavorite(record.game_id), value: measure(record) }))
  keyed.sort((a, b) => Number(b.pinned) - Number(a.pinned) || compareDescending(a.value, b.value) || a.index - b.index)
  keyed.forEach((entry, i) => { list[i] = entry.record })
  return list
}

function compareDescending(a: number, b: number): number {
  if (a === b) return 0
  return a > b ? -1 : 1
}
