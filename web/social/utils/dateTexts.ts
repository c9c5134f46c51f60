// The ru-RU date and time texts of the social pages, each from one formatter
// made on first use: toLocaleDateString with options builds a new formatter
// on every call, which over ten thousand rows is seconds of one task.
// The formatters take readable dates; `numericDate` reads a stored value first.
type Form = 'numericDate' | 'shortDate' | 'longDate' | 'clock'

const options: Record<Form, Intl.DateTimeFormatOptions> = {
  numericDate: { day: '2-digit', month: '2-digit', year: 'numeric' },
  shortDate: { day: 'numeric', month: 'short' },
  longDate: { day: 'numeric', month: 'long', year: 'numeric' },
  clock: { hour: '2-digit', minute: '2-digit' },
}
const made = new Map<Form, Intl.DateTimeFormat>()

function format(form: Form, date: Date | number): string {
  let formatter = made.get(form)
  if (!formatter) made.set(form, formatter = new Intl.DateTimeFormat('ru-RU', options[form]))
  return formatter.format(date)
}

/** 05.03.2026 */
export const ruNumericDate = (date: Date | number) => format('numericDate', date)

/** A stored date (text or time) as 05.03.2026; "" when missing or unreadable. */
export function numericDate(value: unknown): string {
  if (value === undefined || value === null || value === '') return ''
  const date = new Date(value as string | number)
  return Number.isNaN(date.getTime()) ? '' : ruNumericDate(date)
}
/** 5 мар. */
export const ruShortDate = (date: Date | number) => format('shortDate', date)
/** 5 марта 2026 г. */
export const ruLongDate = (date: Date | number) => format('longDate', date)
/** 09:05 */
export const ruClock = (date: Date | number) => format('clock', date)
