// The play status of a game: a label in a library record's `current_status`,
// a code 1 to 7 in history entries and notes. The card, the library filters
// and the notes page read this one table.

export interface PlayStatusEntry {
  /** Absent for "Не запускается", which only ever arrives as a label. */
  code?: number
  label: string
  icon: string
  colour: string
}

export const PLAY_STATUS_UNKNOWN_ICON = 'fa-regular fa-circle-question'
const UNKNOWN_COLOUR = '#cbd5f5'

export const PLAY_STATUSES: readonly PlayStatusEntry[] = [
  { code: 1, label: 'Не определено', icon: PLAY_STATUS_UNKNOWN_ICON, colour: UNKNOWN_COLOUR },
  { code: 2, label: 'Играю', icon: 'fa-solid fa-play', colour: '#22c55e' },
  // "play-staled" is our own class: the orange that tells it from "Играю".
  { code: 3, label: 'Пылится', icon: 'fa-light fa-play play-staled', colour: '#f97316' },
  { code: 4, label: 'Забросил', icon: 'fa-solid fa-snowflake', colour: '#bae6fd' },
  { code: 5, label: 'На паузе', icon: 'fa-solid fa-pause', colour: '#38bdf8' },
  { code: 6, label: 'Не вернусь', icon: 'fa-solid fa-ban', colour: '#f87171' },
  { code: 7, label: 'Финишировал', icon: 'fa-duotone fa-badge-check', colour: '#34d399' },
  { label: 'Не запускается', icon: 'fa-solid fa-ban', colour: '#f87171' },
]

const byLabel = new Map(PLAY_STATUSES.map(entry => [entry.label, entry]))
const byCode = new Map(PLAY_STATUSES.filter(entry => entry.code !== undefined).map(entry => [entry.code, entry]))

/** The entry of a label, compared as a whole text; none outside the table. */
export const playStatusOfLabel = (label: unknown): PlayStatusEntry | undefined =>
  typeof label === 'string' ? byLabel.get(label) : undefined

/** The entry of a code 1 to 7; none for anything else. */
export const playStatusOfCode = (code: unknown): PlayStatusEntry | undefined =>
  typeof code === 'number' ? byCode.get(code) : undefined

/**
 * The mark a card shows for `current_status`: the table's entry, or for a label
 * outside it the question mark with the label itself; none for an empty one.
 */
export function playStatusMark(label: unknown): PlayStatusEntry | undefined {
  if (typeof label !== 'string' || label === '') return undefined
  return playStatusOfLabel(label) ?? { label, icon: PLAY_STATUS_UNKNOWN_ICON, colour: UNKNOWN_COLOUR }
}
