// Small display rules shared by many pages.

/**
 * The letter drawn in place of a missing avatar: the name's first character,
 * upper-cased, or the page's own stand-in when there is no name.
 */
export function avatarInitial(name: unknown, fallback = '?'): string {
  const text = typeof name === 'string' ? name.trim() : ''
  // By code point, so a name that starts with an emoji keeps it whole.
  const [first] = text
  return first ? first.toUpperCase() : fallback
}

/**
 * Counts of 1000 and more in thousands with one decimal: 15234 gives "15.2K".
 * The decimal is the one fixed-point formatting writes for n / 1000, so 2550
 * gives "2.5K" (2.55 is stored just below itself), as the product states it.
 */
export function formatCompactNumber(value: number | string | null | undefined): string {
  const count = Number(value)
  if (!Number.isFinite(count) || count < 1000) return String(value ?? '')
  return `${(count / 1000).toFixed(1)}K`
}

/** The Russian word for a count: one, a few, many. */
export function pluralRu(n: number, forms: readonly [string, string, string]): string {
  const tens = n % 100
  if (tens >= 5 && tens <= 19) return forms[2]
  const ones = n % 10
  if (ones === 1) return forms[0]
  if (ones >= 2 && ones <= 4) return forms[1]
  return forms[2]
}

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/

/**
 * A date as the backend means it. A bare calendar date ("2026-03-05") is that
 * day here, at local midnight: the platform would read it as UTC midnight,
 * which west of Greenwich is the day before. Anything else as the platform
 * reads it; null when empty or unreadable.
 */
export function readDate(value: unknown): Date | null {
  if (value === undefined || value === null || value === '') return null
  if (typeof value === 'string') {
    const match = DATE_ONLY.exec(value)
    if (match) return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]))
  }
  const date = value instanceof Date ? value : new Date(value as string | number)
  return Number.isNaN(date.getTime()) ? null : date
}

const twoDigits = (n: number) => String(n).padStart(2, '0')

/** Day, month and year of two digits each, in local time: 05.03.24. Empty when unreadable. */
export function formatShortDate(value: unknown): string {
  const date = readDate(value)
  if (!date) return ''
  return [date.getDate(), date.getMonth() + 1, date.getFullYear() % 100].map(twoDigits).join('.')
}
