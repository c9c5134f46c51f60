// What the conversation bar, the page title and the complaint say about a
// thread: its name, picture, status line and a group's member circles.
import type { SupportPrefill } from '#core/utils/support'
import type { ChatMessage, ChatParticipant, ChatThread } from '../types/chat'
import { resolveMediaUrl } from './chatFormat'
import { sameUser } from './socialRecords'
import { avatarInitials, type TypingUser } from './conversation'
import { filled } from '#core/utils/present'

const MEMBERS_DRAWN = 3
const CONTEXT_MESSAGES = 5

const isGroup = (thread: ChatThread | null | undefined) => thread?.thread_type === 'GROUP'
const text = (value: unknown) => (typeof value === 'string' ? value : '')

export function participantPicture(participant: ChatParticipant | null | undefined): string | null {
  return resolveMediaUrl(participant?.avatar_url) ?? resolveMediaUrl(participant?.avatar)
}

export function threadName(thread: ChatThread | null | undefined, other: ChatParticipant | null | undefined): string {
  if (isGroup(thread)) return text(thread?.name) || 'Групповой чат'
  return text(other?.nickname) || 'Личная беседа'
}

export function conversationPicture(thread: ChatThread | null | undefined, other: ChatParticipant | null | undefined): string | null {
  if (isGroup(thread)) return resolveMediaUrl(thread?.avatar_url) ?? resolveMediaUrl(thread?.avatar) ?? participantPicture(other)
  return participantPicture(other)
}

export function threadStatusLine(thread: ChatThread | null | undefined, typing: readonly TypingUser[]): string {
  if (typing.length === 1) return `${typing[0].nickname} печатает...`
  if (typing.length > 1) return 'Несколько пользователей печатают...'
  if (isGroup(thread)) return `${Array.isArray(thread?.participants_info) ? thread.participants_info.length : 0} участников`
  return 'В сети'
}

export interface MemberCircle {
  key: string
  picture: string | null
  name: string
  initials: string
}

/** A group's other members: the first three as circles, and how many more. */
export function memberCircles(participants: readonly ChatParticipant[], userId: unknown): { shown: MemberCircle[], more: number } {
  const others = participants.filter(p => !sameUser(p?.id, userId))
  const shown = others.slice(0, MEMBERS_DRAWN).map((p, index) => {
    const name = text(p?.nickname) || text(p?.username) || 'Игрок'
    const key = [p?.id, p?.nickname, p?.username].find(filled)
    return { key: key !== undefined ? String(key) : `participant-${index}`, picture: participantPicture(p), name, initials: avatarInitials(name) }
  })
  return { shown, more: Math.max(0, others.length - MEMBERS_DRAWN) }
}

export function conversationTitle(thread: ChatThread | null | undefined, other: ChatParticipant | null | undefined): string {
  let title: string
  if (!thread) {
    title = 'Загрузка беседы'
  } else if (isGroup(thread)) {
    const name = text(thread.name).trim()
    title = name ? `Групповой чат: ${name}` : 'Групповой чат'
  } else {
    title = text(other?.nickname) ? `Чат с ${text(other?.nickname)}` : threadName(thread, other)
  }
  return `${title} — Сообщения`
}

/** The support form's prefill for a complaint about the thread's partner. */
export function complaintPrefill(
  thread: ChatThread | null | undefined,
  other: ChatParticipant | null | undefined,
  messages: readonly ChatMessage[],
): SupportPrefill {
  if (!thread) return { category: 'complaint' }
  const name = text(other?.nickname) || text(thread.name) || `беседа #${String(thread.id)}`
  const context = messages.slice(-CONTEXT_MESSAGES)
    .map(m => `[${text(m.sender_info?.nickname) || String(m.sender ?? '')}] ${m.content ?? ''}`)
  const accused = filled(other?.id) ? `${name} (ID ${String(other?.id)})` : name
  return {
    category: 'complaint',
    subject: `Жалоба на ${name}`,
    message: [
      `Беседа: ${String(thread.id)}`,
      `Участник: ${accused}`,
      '',
      'Причина:',
      '',
      '',
      'Контекст (последние сообщения):',
      context.join('\n'),
    ].join('\n'),
  }
}
