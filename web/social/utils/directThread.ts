// Rules of finding a player's one-to-one conversation.
import type { ChatId } from '../types/chat'
import { present } from '#core/utils/present'

/**
 * An id as the chat service takes it back: a number where it reads as one,
 * else the text unchanged; a missing id stays missing. A blank text is not
 * the number 0.
 */
export function normalizeUserId(id: unknown): ChatId | undefined {
  if (!present(id)) return undefined
  if (typeof id === 'number') return Number.isFinite(id) ? id : String(id)
  const text = String(id)
  const number = Number(text)
  return text.trim() !== '' && Number.isFinite(number) ? number : text
}

const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : [])

/**
 * Whether a conversation includes the user: by its `participants` list, or
 * else by the ids of its `participants_info` cards. `participant_ids` is not
 * read here.
 */
export function threadIncludesUser(thread: unknown, wanted: unknown): boolean {
  if (!thread || typeof thread !== 'object' || !present(wanted)) return false
  const text = String(wanted)
  const record = thread as { participants?: unknown, participants_info?: unknown }
  if (list(record.participants).some(entry => present(entry) && String(entry) === text)) return true
  return list(record.participants_info).some((card) => {
    const id = (card as { id?: unknown } | null)?.id
    return present(id) && String(id) === text
  })
}

/** The id of the first DIRECT conversation that includes the user, or null. */
export function findDirectThreadId(threads: unknown, wanted: unknown): ChatId | null {
  const found = list(threads).find(thread => (thread as { thread_type?: unknown } | null)?.thread_type === 'DIRECT'
    && threadIncludesUser(thread, wanted))
  const id = (found as { id?: unknown } | undefined)?.id
  return present(id) ? id as ChatId : null
}

/** The conversation view's address; the id is one path segment. */
export const threadPath = (id: ChatId): string => `/user/messages/${encodeURIComponent(String(id))}`
