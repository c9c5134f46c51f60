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

/** Counts of 1000 and more in thousands with one decimal: 15234 gives "15.2K". */
export function formatCompactNumber(value: number | string | null | undefined): string {
  const count = Number(value)
  if (!Number.isFinite(count) || count < 1000) return String(value ?? '')
  // Rounded on whole tenths, so 1950 gives 2.0K rather than a binary 1.9K.
  return `${(Math.round(count / 100) / 10).toFixed(1)}K`
}

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/

// A bare calendar date means that day here; the platform would read it as UTC
// midnight, which west of Greenwich is the day before.
function readLocalDate(value: unknown): Date | null {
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
  const date = readLocalDate(value)
  if (!date) return ''
  return [date.getDate(), date.getMonth() + 1, date.getFullYear() % 100].map(twoDigits).join('.')
}
