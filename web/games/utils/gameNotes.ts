// The private notes' look and wording: the kinds of the form, a note's card
// and the footer under it.
import type { GameNote, NoteType } from '../types/gameDetails'

export interface NoteKind {
  code: NoteType
  label: string
  icon: string
}

/** The form's choices, in the order shown. */
export const NOTE_KINDS: readonly NoteKind[] = [
  { code: 'minus', label: 'Минус игры', icon: 'fa-regular fa-face-angry' },
  { code: 'normal', label: 'Просто заметка', icon: 'fa-regular fa-face-smile-beam' },
  { code: 'plus', label: 'Плюс игры', icon: 'fa-regular fa-face-grin-hearts' },
]

export const DEFAULT_NOTE_TYPE: NoteType = 'normal'

/** Under the form when an add was not stored; the form keeps what was typed. */
export const ADD_FAILED_TEXT = 'Не удалось сохранить заметку. Попробуй ещё раз.'

/** A note's look: any type but a plus or a minus is drawn as a plain note. */
export function noteLook(type: unknown): { type: NoteType, icon?: string } {
  if (type === 'plus') return { type, icon: 'fa-regular fa-face-grin-hearts' }
  if (type === 'minus') return { type, icon: 'fa-regular fa-face-angry' }
  return { type: 'normal' }
}

const STATUS_LABELS: Record<number, string> = {
  1: 'Не определено',
  2: 'Играю',
  3: 'Пылится',
  4: 'Забросил',
  5: 'На паузе',
  6: 'Не вернусь',
  7: 'Финишировал',
}

const twoDigits = (n: number) => String(n).padStart(2, '0')

/** Local day.month.year hours:minutes, two digits each: 05.03.24 09:07. Empty without a time. */
export function formatNoteTime(value: unknown): string {
  if (value === undefined || value === null || value === '') return ''
  const date = new Date(value as string)
  if (Number.isNaN(date.getTime())) return ''
  const day = [date.getDate(), date.getMonth() + 1, date.getFullYear() % 100].map(twoDigits).join('.')
  return `${day} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`
}

/**
 * What follows the time under a note: the hours then, and the status then
 * only beside the hours.
 */
export function noteCircumstances(note: Pick<GameNote, 'hours' | 'status'>): string {
  const hours = note.hours
  if (hours === undefined || hours === null || (hours as unknown) === '' || Number(hours) === 0) return ''
  let text = `после ${hours} часов `
  const status = note.status
  if (status !== undefined && status !== null && Number(status) !== 0) {
    text += `при статусе ${STATUS_LABELS[Number(status)] ?? String(status)}`
  }
  return text
}
