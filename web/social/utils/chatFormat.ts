// Small readers shared by the social pages. `getApiUrl` comes from the core
// layer (auto-imported).
import { ruShortDate } from './dateTexts'

const DAY_MS = 86_400_000

/** A picture field of the chat service as an address, or null when it names none. */
export function resolveMediaUrl(value: unknown): string | null {
  if (value === undefined || value === null || value === '') return null
  const text = String(value)
  if (text.startsWith('http://') || text.startsWith('https://')) return text
  let rest = text.startsWith('/') ? text.slice(1) : text
  // The service stores paths under media/ but serves them from the origin root.
  if (rest.startsWith('media/')) rest = rest.slice('media/'.length)
  if (rest === '') return null
  return `${getApiUrl() || ''}/${rest}`
}

/** The first candidate that reads as a finite number, floored and at least 0. */
export function resolveUserLevel(candidates: readonly unknown[]): number {
  for (const candidate of candidates) {
    if (candidate === undefined || candidate === null) continue
    const level = Number(candidate)
    if (!Number.isFinite(level)) continue
    return level >= 0 ? Math.floor(level) : 0
  }
  return 0
}

/** A relative-day label: elapsed 24-hour periods, not calendar days. */
export function formatDate(value: unknown): string {
  if (value === undefined || value === null || value === '') return ''
  const date = new Date(value as string | number | Date)
  if (Number.isNaN(date.getTime())) return ''
  const days = Math.floor((Date.now() - date.getTime()) / DAY_MS)
  // A date slightly ahead of our clock is a skew, not a future message.
  if (days <= 0) return 'Сегодня'
  if (days === 1) return 'Вчера'
  if (days < 7) return `${days} дн. назад`
  return ruShortDate(date)
}
