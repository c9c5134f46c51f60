// The chat service's codes as the moderator pages show them: friendship
// states, thread types and message types.
import type { BadgeTone } from '../types/list'
import type { AdminChatMessageRow, AdminChatThreadRow } from '../types/community'

export const FRIENDSHIP_STATES = [
  { value: 'PENDING', label: 'PENDING (ждёт подтверждения)', tone: 'warn' },
  { value: 'ACCEPTED', label: 'ACCEPTED (друзья)', tone: 'success' },
  { value: 'REJECTED', label: 'REJECTED (отклонено)', tone: 'muted' },
  { value: 'BLOCKED', label: 'BLOCKED (заблокирован)', tone: 'danger' },
] as const

export const friendshipTone = (status: unknown): BadgeTone =>
  FRIENDSHIP_STATES.find(state => state.value === status)?.tone ?? 'muted'

// Any type but "GROUP" is a direct conversation.
export const isGroup = (thread: Pick<AdminChatThreadRow, 'thread_type'>): boolean => thread.thread_type === 'GROUP'

/** The thread list's name of a thread. */
export function threadName(thread: AdminChatThreadRow): string {
  if (!isGroup(thread)) return `Личная #${thread.id}`
  return thread.name || `Группа #${thread.id}`
}

/** The thread view's description. */
export const threadDescription = (thread: AdminChatThreadRow): string =>
  `${isGroup(thread) ? 'Групповой' : 'Личный'} чат, ${thread.messages_count ?? 0} сообщений`

export type MessageLook = 'plain' | 'media' | 'system'

// A message without a type is a text message.
export const messageType = (message: AdminChatMessageRow): string => message.message_type || 'TEXT'

export function messageLook(message: AdminChatMessageRow): MessageLook {
  const type = messageType(message)
  if (type === 'SYSTEM') return 'system'
  return type === 'IMAGE' || type === 'GIF' || type === 'MIXED' ? 'media' : 'plain'
}

export const messageText = (content: string | null | undefined): string => content || '(медиа)'
