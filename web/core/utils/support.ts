// The support API's records and their labels; its requests are in ../api/support.

export type TicketId = number | string

export interface SupportTicketMessage {
  id: TicketId
  sender_type: string
  content: string
  created_at?: string
}

export interface SupportTicket {
  id: TicketId
  subject: string
  status: string
  category: string
  created_at?: string
  updated_at?: string
  messages?: SupportTicketMessage[]
}

export interface SupportPrefill {
  category?: string
  subject?: string
  message?: string
}

export interface TicketListReply {
  items?: SupportTicket[]
}

export const TICKET_CATEGORIES = [
  { code: 'bug', label: 'Баг' },
  { code: 'help', label: 'Помощь' },
  { code: 'feature', label: 'Предложение' },
  { code: 'feedback', label: 'Отзыв' },
  { code: 'complaint', label: 'Жалоба' },
] as const

const STATUSES: Record<string, { label: string, severity: string }> = {
  open: { label: 'Открыт', severity: 'info' },
  in_progress: { label: 'В работе', severity: 'warning' },
  resolved: { label: 'Решён', severity: 'success' },
  closed: { label: 'Закрыт', severity: 'secondary' },
}

export const SUBJECT_MAX_LENGTH = 255
export const MESSAGE_MAX_LENGTH = 5000

export function categoryLabel(code: string): string {
  return TICKET_CATEGORIES.find(c => c.code === code)?.label ?? code
}

export function statusTag(code: string): { label: string, severity: string } {
  return STATUSES[code] ?? { label: code, severity: 'info' }
}

/** Day.month, hours:minutes in the ru-RU form ("05.03, 14:07"); an absent or unreadable date gives "". */
export function formatSupportDate(value: unknown): string {
  if (typeof value !== 'string' || value === '') return ''
  const date = new Date(value)
  if (Number.isNaN(date.getTime())) return ''
  return date.toLocaleString('ru-RU', { day: '2-digit', month: '2-digit', hour: '2-digit', minute: '2-digit', hour12: false })
}
