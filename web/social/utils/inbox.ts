// Display rules of the notification inbox: the time label, where an item
// leads, the unread badge.

export interface InboxTargetSource {
  type_code?: unknown
  data?: unknown
}

const MINUTE_MS = 60_000

/** "только что", "5 мин назад", "3 ч назад", "2 д назад", else the date as 05.03.2024. */
export function formatInboxTime(value: unknown, now: number = Date.now()): string {
  if (value === undefined || value === null || value === '') return ''
  const time = new Date(value as string | number).getTime()
  if (Number.isNaN(time)) return ''
  const minutes = Math.floor((now - time) / MINUTE_MS)
  if (minutes < 1) return 'только что'
  if (minutes < 60) return `${minutes} мин назад`
  const hours = Math.floor(minutes / 60)
  if (hours < 24) return `${hours} ч назад`
  const days = Math.floor(hours / 24)
  if (days < 7) return `${days} д назад`
  return new Date(time).toLocaleDateString('ru-RU', { day: '2-digit', month: '2-digit', year: 'numeric' })
}

/** The page an item opens, or null when it only gets its read mark. */
export function notificationTarget(item: InboxTargetSource): string | null {
  switch (item.type_code) {
    case 'chat_unread_reminder': {
      const data = item.data && typeof item.data === 'object' ? item.data as Record<string, unknown> : {}
      const thread = data.thread_id
      if (thread === undefined || thread === null || thread === '') return null
      return `/user/messages/${encodeURIComponent(String(thread))}`
    }
    case 'friend_request_new':
    case 'friend_request_accepted':
      return '/user/friends'
    default:
      return null
  }
}

/** The unread tab's badge: the count up to 99, "99+" above, none at 0 or below. */
export function unreadBadgeText(count: unknown): string | null {
  const n = Number(count)
  if (!Number.isFinite(n) || n <= 0) return null
  return n > 99 ? '99+' : String(Math.floor(n))
}
