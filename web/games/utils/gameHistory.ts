// How one entry of the game's timeline is drawn: the marker's icons and the
// content's lines. The timeline has its own status wording.
import type { GameHistoryEntry } from '../types/gameDetails'
import { filled } from '#core/utils/present'

export interface TimelineIcon {
  className: string
  colour: string
  size: number
}

export interface TimelineLine {
  kind: 'status' | 'launch' | 'note' | 'date'
  text: string
  colour?: string
  /** The note type, a class of its line (minus red, plus green). */
  noteType?: string
}

const STATUSES: Record<number, { icon: string, iconColour: string, text: string, colour: string }> = {
  1: { icon: 'fa-regular fa-circle-question', iconColour: '#6b6f76', text: 'Не определено ', colour: '#6b6f76' },
  2: { icon: 'fa-solid fa-play', iconColour: '#088f26', text: 'Играю', colour: '#088f26' },
  3: { icon: 'fa-light fa-play', iconColour: '#088f26', text: 'Пылится', colour: '#088f26' },
  4: { icon: 'fa-light fa-snowflake', iconColour: '#55dfff', text: 'Заброшено ', colour: '#55dfff' },
  5: { icon: 'fa-solid fa-pause', iconColour: '#408ae5', text: 'На паузе ', colour: '#408ae5' },
  6: { icon: 'fa-solid fa-ban', iconColour: 'rgb(231, 86, 86)', text: 'Не вернусь ', colour: '#c54e06' },
  7: { icon: 'fa-duotone fa-badge-check', iconColour: '#088f26', text: 'Финишировал ', colour: '#088f26' },
}

const NOTE_ICONS: Record<string, { icon: string, colour: string }> = {
  minus: { icon: 'fa-regular fa-face-angry', colour: 'red' },
  plus: { icon: 'fa-regular fa-face-grin-hearts', colour: 'green' },
  normal: { icon: 'fa-solid fa-note-sticky', colour: '#64748b' },
}

const NOTE_WORDS: Record<string, string> = {
  minus: 'выявлен минус',
  plus: 'подмечен плюс',
  normal: 'оставлена заметка',
}

const statusOf = (entry: GameHistoryEntry) => (typeof entry.status === 'number' ? STATUSES[entry.status] : undefined)
const hours = (entry: GameHistoryEntry): number | undefined => {
  const value = entry.total_hours
  return typeof value === 'number' && !Number.isNaN(value) && value !== 0 ? value : undefined
}

export function timelineIcons(entry: GameHistoryEntry): TimelineIcon[] {
  const icons: TimelineIcon[] = []
  const status = statusOf(entry)
  if (status) icons.push({ className: `status ${status.icon}`, colour: status.iconColour, size: 30 })
  const note = filled(entry.note_type) ? NOTE_ICONS[String(entry.note_type)] : undefined
  if (note) icons.push({ className: `note_type ${note.icon}`, colour: note.colour, size: 16 })
  if (hours(entry) !== undefined) icons.push({ className: 'total_hours fa-solid fa-circle', colour: '#64748b', size: 10 })
  return icons
}

/** The content's lines; dates come as the raw text, for the caller's date format. */
export function timelineLines(entry: GameHistoryEntry, formatDate: (value: unknown) => string): TimelineLine[] {
  const lines: TimelineLine[] = []
  const status = statusOf(entry)
  if (status) lines.push({ kind: 'status', text: status.text, colour: status.colour })
  const played = hours(entry)
  // -1 marks a launch without a known total: the dot, but no line.
  if (played !== undefined && played > -1) lines.push({ kind: 'launch', text: `запуск (наиграно: ${played} часов)` })
  if (filled(entry.note_type)) {
    const type = String(entry.note_type)
    const title = typeof entry.title === 'string' ? entry.title : ''
    lines.push({ kind: 'note', text: title !== '' ? title : NOTE_WORDS[type] ?? '', noteType: type })
  }
  if (filled(entry.last_played)) lines.push({ kind: 'date', text: formatDate(entry.last_played) })
  if (filled(entry.timestamp)) lines.push({ kind: 'date', text: formatDate(entry.timestamp) })
  return lines
}
