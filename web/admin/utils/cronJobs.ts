// The scheduled jobs' cards: how old a job's last run is, and its log's size.

export type JobAge = 'fresh' | 'stale' | 'old' | 'unknown'

const HOUR_MS = 3_600_000

/** Below 26 hours fresh, below 72 stale, else old; a time in the future is fresh, an unreadable one old. */
export function jobAge(lastModified: string | null | undefined, now: number): JobAge {
  if (!lastModified) return 'unknown'
  const time = Date.parse(lastModified)
  if (Number.isNaN(time)) return 'old'
  const hours = (now - time) / HOUR_MS
  return hours < 26 ? 'fresh' : hours < 72 ? 'stale' : 'old'
}

/** "—" for nothing, then B, KB and MB with one decimal. */
export function logSize(bytes: unknown): string {
  const size = Number(bytes)
  if (!Number.isFinite(size) || size <= 0) return '—'
  if (size < 1024) return `${size} B`
  if (size < 1024 * 1024) return `${(size / 1024).toFixed(1)} KB`
  return `${(size / (1024 * 1024)).toFixed(1)} MB`
}
