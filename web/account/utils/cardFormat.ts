// Texts and links of the game card. Dates are read in local time.
import { readDate } from '#core/utils/format'

/** The card's quick links into the game's pages, made once for all cards. */
export const CARD_QUICK_LINKS = [
  { page: 'my-progress', label: 'Мой прогресс', icon: 'fa-light fa-chart-line' },
  { page: 'achivements', label: 'Достижения', icon: 'fa-light fa-trophy' },
  { page: 'my-notes', label: 'Заметки', icon: 'fa-light fa-note-sticky' },
] as const

/** `latest_played` of a game never launched. */
export const NEVER_LAUNCHED = '1970-01-01'

const withoutPointZero = (text: string) => text.replace(/\.0$/, '')

/** Hours played, shortened to fit the card ("ч": hours). */
export function formatCardHours(hours: unknown): string {
  if (typeof hours !== 'number' || !Number.isFinite(hours) || hours === 0) return '0 ч'
  if (hours >= 1000) return `${withoutPointZero((hours / 1000).toFixed(1))}k ч`
  if (hours >= 10) return `${Math.round(hours)} ч`
  return `${withoutPointZero(hours.toFixed(1))} ч`
}

// The launch date, or none for a game never launched (or a date that does not parse).
function launchDate(latestPlayed: unknown): Date | undefined {
  if (typeof latestPlayed !== 'string' || latestPlayed === '' || latestPlayed === NEVER_LAUNCHED) return undefined
  return readDate(latestPlayed) ?? undefined
}

const twoDigits = (n: number) => String(n).padStart(2, '0')

/** "05.03" in the current year, "05.03.23" in another; "нет запуска" when never launched. */
export function formatCardLastPlayed(latestPlayed: unknown, now: Date = new Date()): string {
  const date = launchDate(latestPlayed)
  if (!date) return 'нет запуска'
  const dayMonth = `${twoDigits(date.getDate())}.${twoDigits(date.getMonth() + 1)}`
  return date.getFullYear() === now.getFullYear() ? dayMonth : `${dayMonth}.${twoDigits(date.getFullYear() % 100)}`
}

/** "05.03.2023". */
export function formatCardFullDate(date: Date): string {
  return `${twoDigits(date.getDate())}.${twoDigits(date.getMonth() + 1)}.${date.getFullYear()}`
}

/** The last-launch tooltip. */
export function lastPlayedTooltip(latestPlayed: unknown): string {
  const date = launchDate(latestPlayed)
  return date ? `Последний запуск: ${formatCardFullDate(date)}` : 'Нет данных о запуске'
}
