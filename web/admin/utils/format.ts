// Display forms of the moderator panel: dates in the web view's time zone and
// numbers in the ru-RU locale, as the moderator API sends them.
import { readDate } from '#core/utils/format'

const EMPTY = '—'

type DateInput = string | number | Date | null | undefined

const isEmpty = (value: unknown) => value === undefined || value === null || value === '' || value === 0

function printDate(value: DateInput, print: (date: Date) => string): string {
  if (isEmpty(value)) return EMPTY
  // A bare date (a birthday, a plan's end) is that day; an unreadable value
  // prints the platform's own "Invalid Date".
  return print(value instanceof Date ? value : readDate(value) ?? new Date(Number.NaN))
}

/** 14.12.2026, 16:05:09 */
export const formatDateTime = (value: DateInput): string => printDate(value, d => d.toLocaleString('ru-RU'))

/** 14.12.2026, 16:05 */
export const formatDateTimeShort = (value: DateInput): string =>
  printDate(value, d => d.toLocaleString('ru-RU', { dateStyle: 'short', timeStyle: 'short' }))

/** 14.12.2026, 16:05:09, the scheduled jobs' form. */
export const formatDateTimeSeconds = (value: DateInput): string =>
  printDate(value, d => d.toLocaleString('ru-RU', { dateStyle: 'short', timeStyle: 'medium' }))

/** 14.12.2026 */
export const formatDate = (value: DateInput): string => printDate(value, d => d.toLocaleDateString('ru-RU'))

/**
 * Digits grouped by three with a no-break space, a decimal comma, at most
 * three fraction digits. Nothing counts as 0; a decimal the API sends as text
 * ("12.50") is shown as it came; anything else (a malformed field) as "—".
 */
export function formatNumber(value: unknown): string {
  if (value === undefined || value === null) return '0'
  if (typeof value === 'string') return value
  return typeof value === 'number' ? value.toLocaleString('ru-RU') : '—'
}

/** Roubles as the API sends them, never scaled. */
export const formatMoney = (value: unknown): string => `${formatNumber(value)} ₽`
