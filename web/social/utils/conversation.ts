// Rules of the conversation view: message records as the list shows them,
// their order, who wrote them, day separators, and what live frames change.
import { readList, readListOf } from '#core/utils/records'
import type { ChatId, ChatMedia, ChatMessage } from '../types/chat'
import { sameUser } from './socialRecords'
import { sameThread } from './threadRecords'
import { normalizeChatMedia } from './chatMedia'
import { ruLongDate, ruClock } from './dateTexts'
import { present } from '#core/utils/present'

export interface TypingUser {
  id: ChatId
  nickname: string
}

export function normalizeChatMessage(message: ChatMessage): ChatMessage {
  const list = Array.isArray(message.attachments) ? message.attachments : Array.isArray(message.media) ? message.media : []
  const attachments = list.map(normalizeChatMedia).filter((media): media is NonNullable<typeof media> => media !== null) as ChatMedia[]
  return { ...message, content: message.content ?? '', attachments }
}

/** A message list reply: a bare array or {messages: [...]}; anything else lists nothing. */
export function messagesOfReply(reply: unknown): ChatMessage[] {
  return Array.isArray(reply) ? readList<ChatMessage>(reply) : readListOf<ChatMessage>(reply, 'messages')
}

/**
 * The newest `limit` messages of a list reply, oldest first and normalised: a
 * reply that holds more than was asked for keeps only what was asked.
 */
export function newestMessages(reply: unknown, limit: number): ChatMessage[] {
  return newestOf(messagesOfReply(reply), limit).map(normalizeChatMessage)
}

/** The newest `limit` messages of a list, oldest first. */
export function newestOf(messages: readonly ChatMessage[], limit: number): ChatMessage[] {
  const sorted = sortMessages(messages)
  return sorted.length > limit ? sorted.slice(sorted.length - limit) : sorted
}

// Times are read once per record: every added message sorts the whole list.
const times = new WeakMap<object, number>()
export function messageTime(message: ChatMessage): number {
  const known = times.get(message)
  if (known !== undefined) return known
  const value = present(message.timestamp) ? message.timestamp : message.created_at
  const time = present(value) ? new Date(value as string).getTime() : 0
  const read = Number.isFinite(time) ? time : 0
  times.set(message, read)
  return read
}

/** Oldest first; the sort is stable, so equal times keep their order. */
export function sortMessages(messages: readonly ChatMessage[]): ChatMessage[] {
  return [...messages].sort((a, b) => messageTime(a) - messageTime(b))
}

/**
 * The list with a read of the thread merged in: messages already listed (by
 * id, as text) take the read's fields, the others are added, and the list is
 * sorted once. Messages without an id are added as they come.
 */
export function withMessages(messages: readonly ChatMessage[], read: readonly ChatMessage[]): ChatMessage[] {
  const next = [...messages]
  const at = new Map<string, number>()
  next.forEach((m, i) => { if (present(m.id) && !at.has(String(m.id))) at.set(String(m.id), i) })
  for (const message of read) {
    const known = present(message.id) ? at.get(String(message.id)) : undefined
    if (known === undefined) {
      if (present(message.id)) at.set(String(message.id), next.length)
      next.push(message)
    } else {
      next[known] = { ...next[known], ...message }
    }
  }
  return sortMessages(next)
}

// The bubble's look of each known message type. Any other type, one naming
// another class ("from-own", "hidden") included, looks like text: the type
// comes from the backend and must not restyle a peer's message.
const BUBBLE_LOOKS: Readonly<Record<string, string>> = { TEXT: 'text', IMAGE: 'image', GIF: 'gif', SYSTEM: 'system' }

export function bubbleLook(messageType: unknown): string {
  return typeof messageType === 'string' && Object.hasOwn(BUBBLE_LOOKS, messageType) ? BUBBLE_LOOKS[messageType] : 'text'
}

export function messageSender(message: ChatMessage): unknown {
  return [message.sender, message.sender_id, message.senderId, message.sender_info?.id].find(present)
}

export function isOwnMessage(message: ChatMessage | null | undefined, userId: unknown): boolean {
  if (!message || !present(userId)) return false
  const sender = messageSender(message)
  if (!present(sender)) return false
  const a = Number(sender)
  const b = Number(userId)
  // Blank texts read as 0, so only texts with digits compare as numbers.
  const numeric = (v: unknown) => typeof v === 'number' || (typeof v === 'string' && v.trim() !== '')
  if (numeric(sender) && numeric(userId) && Number.isFinite(a) && Number.isFinite(b)) return a === b
  return String(sender) === String(userId)
}

export function avatarInitials(name: unknown): string {
  const words = typeof name === 'string' ? name.trim().split(/\s+/).filter(Boolean) : []
  if (words.length === 0) return 'И'
  const [first, second] = words
  const letters = [...first]
  const next = second ? [...second][0] : letters[1] ?? ''
  return (letters[0] + next).toUpperCase()
}

function localDay(time: number): string {
  const date = new Date(time)
  return `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`
}

const timeOf = (message: ChatMessage) => {
  const time = present(message.timestamp) ? new Date(message.timestamp as string).getTime() : NaN
  return Number.isFinite(time) ? time : null
}

/** Whether a day separator goes before the message at this place of the list. */
export function startsDay(messages: readonly ChatMessage[], index: number): boolean {
  const time = timeOf(messages[index])
  // A message without a readable time has no day to show.
  if (time === null) return false
  if (index === 0) return true
  const before = timeOf(messages[index - 1])
  return before === null || localDay(time) !== localDay(before)
}

export function dayLabel(message: ChatMessage, now = Date.now()): string {
  const time = timeOf(message)
  if (time === null) return ''
  const day = localDay(time)
  if (day === localDay(now)) return 'Сегодня'
  const yesterday = new Date(now)
  yesterday.setDate(yesterday.getDate() - 1)
  if (day === localDay(yesterday.getTime())) return 'Вчера'
  return ruLongDate(time)
}

export function messageClock(message: ChatMessage): string {
  const time = timeOf(message)
  return time === null ? '' : ruClock(time)
}

/** The message a "new_message" frame describes, before normalising. */
export function messageOfFrame(frame: Record<string, unknown>): ChatMessage {
  return {
    id: frame.message_id as ChatId,
    thread: frame.thread_id as ChatId,
    sender: frame.sender_id as ChatId,
    sender_info: {
      id: frame.sender_id as ChatId,
      nickname: frame.sender_nickname as string,
      avatar_url: frame.sender_avatar as string,
    },
    content: frame.content as string,
    message_type: frame.message_type as string,
    timestamp: frame.timestamp as string,
    is_edited: false,
    attachments: Array.isArray(frame.attachments) ? frame.attachments as ChatMedia[] : [],
  }
}

/** `typingUsers` after a "typing" frame; the same list when it changes nothing. */
export function withTyping(list: readonly TypingUser[], frame: Record<string, unknown>, threadId: unknown, userId: unknown): readonly TypingUser[] {
  if (!sameThread(frame.thread_id, threadId) || !present(frame.user_id) || sameUser(frame.user_id, userId)) return list
  const listed = list.some(entry => sameUser(entry.id, frame.user_id))
  if (frame.is_typing === true) {
    return listed ? list : [...list, { id: frame.user_id as ChatId, nickname: String(frame.user_nickname ?? '') }]
  }
  return listed ? list.filter(entry => !sameUser(entry.id, frame.user_id)) : list
}

/** The list after the read receipts of one moment, ids matched by their text forms; the same list when none changes it. */
export function withReadReceipts(messages: readonly ChatMessage[], messageIds: readonly unknown[]): readonly ChatMessage[] {
  const read = new Set(messageIds.filter(present).map(String))
  let next: ChatMessage[] | null = null
  messages.forEach((message, at) => {
    if (message.is_read === true || !present(message.id) || !read.has(String(message.id))) return
    next ??= [...messages]
    next[at] = { ...message, is_read: true }
  })
  return next ?? messages
}
