// Rules of the conversations list and the new-conversation dialog: titles,
// pictures, previews and times of the rows, the tabs, the search, and the
// friend picker with its existing-conversation check.
import { readList } from '#core/utils/records'
import type { ChatId, ChatParticipant, ChatThread, CreateThreadPayload, Friend } from '../types/chat'
import { readUnreadCount } from './threadRecords'
import { normalizeUserId } from './directThread'
import { resolveMediaUrl } from './chatFormat'
import { ruShortDate } from './dateTexts'
import { nonEmptyText, present } from '#core/utils/present'

export type ThreadTab = 0 | 1 | 2
export type ThreadKind = 'DIRECT' | 'GROUP'

const text = (value: unknown): string | null => (nonEmptyText(value) ? value : null)

/** Compares with the signed-in user's id by text; with no id known, nobody is the user. */
export const isMe = (id: unknown, me: unknown): boolean =>
  present(id) && present(me) && String(id) === String(me)

function cards(thread: ChatThread): ChatParticipant[] {
  return readList<ChatParticipant>(thread.participants_info)
}

export const otherParticipants = (thread: ChatThread, me: unknown): ChatParticipant[] =>
  cards(thread).filter(c => !isMe(c.id, me))

/** The first other participant; when all are the user, the first card; none without cards. */
export function otherParticipant(thread: ChatThread, me: unknown): ChatParticipant | null {
  const all = cards(thread)
  return all.find(c => !isMe(c.id, me)) ?? all[0] ?? null
}

export function threadTitle(thread: ChatThread, me: unknown): string {
  if (thread.thread_type === 'GROUP') return text(thread.name) ?? 'Групповой чат'
  return text(otherParticipant(thread, me)?.nickname) ?? 'Личная беседа'
}

const picture = (...values: unknown[]): string | null => {
  for (const value of values) {
    const url = resolveMediaUrl(value)
    if (url) return url
  }
  return null
}

export function threadPicture(thread: ChatThread, me: unknown): string | null {
  if (thread.thread_type === 'DIRECT') {
    const other = otherParticipant(thread, me)
    return other ? picture(other.avatar_url || other.avatar) : null
  }
  if (thread.thread_type === 'GROUP') {
    const first = otherParticipants(thread, me)[0]
    return picture(thread.avatar_url || thread.avatar || first?.avatar_url || first?.avatar)
  }
  return null
}

/** A count as a badge: the number, "99+" above 99, none at 0 or less. */
export const unreadBadge = (count: number): string | null => (count > 0 ? (count > 99 ? '99+' : String(count)) : null)

export interface ThreadPreview {
  prefix: string
  text: string
}

export function threadPreview(thread: ChatThread, me: unknown): ThreadPreview | null {
  const message = thread.last_message
  if (!message || typeof message !== 'object') return null
  const sender = present(message.sender_id) ? message.sender_id : message.sender
  let prefix = ''
  if (isMe(sender, me)) prefix = 'Вы:'
  else if (thread.thread_type === 'GROUP' && text(message.sender_nickname)) prefix = `${message.sender_nickname}: `
  const body = message.message_type === 'IMAGE'
    ? '📷 Изображение'
    : message.message_type === 'GIF' ? '🎬 GIF' : String(message.content ?? '')
  return { prefix, text: body }
}

export interface StripCircle {
  key: string
  picture: string | null
  letter: string
}

/** The group's first three other members, and how many more there are. */
export function participantStrip(thread: ChatThread, me: unknown): { circles: StripCircle[], more: number } {
  const others = otherParticipants(thread, me)
  const circles = others.slice(0, 3).map((c, i) => {
    const nickname = text(c.nickname)
    return { key: `${i}:${String(c.id)}`, picture: picture(c.avatar_url || c.avatar), letter: nickname ? [...nickname][0].toUpperCase() : 'У' }
  })
  return { circles, more: Math.max(0, others.length - 3) }
}

const MINUTE = 60_000

/** A relative time: "только что", minutes, hours, days, then the date. */
export function formatThreadTime(value: unknown, now = Date.now()): string {
  if (!present(value) || value === '') return ''
  const time = new Date(value as string | number).getTime()
  if (Number.isNaN(time)) return ''
  const minutes = Math.floor((now - time) / MINUTE)
  if (minutes < 1) return 'только что'
  if (minutes < 60) return `${minutes} мин`
  const hours = Math.floor(minutes / 60)
  if (hours < 24) return `${hours} ч`
  const days = Math.floor(hours / 24)
  if (days < 7) return `${days} д`
  return ruShortDate(time)
}

export const threadTimeValue = (thread: ChatThread): unknown =>
  thread.last_message_at || thread.last_message?.timestamp || thread.updated_at

/** One row as drawn, with what the tabs and the search read of it. */
export interface ThreadRow {
  key: string
  id: ChatId
  thread: ChatThread
  kind: string
  title: string
  searchTitle: string
  searchContent: string
  unread: number
}

export function threadRows(threads: unknown, me: unknown): ThreadRow[] {
  // Rows are drawn keyed by this: a thread listed twice must not share one.
  const keys = new Set<string>()
  return readList<ChatThread>(threads).map((thread, index) => {
    const title = threadTitle(thread, me)
    const content = thread.last_message?.content
    let key = present(thread.id) ? `t:${String(thread.id)}` : `i:${index}`
    if (keys.has(key)) key = `${key}#${index}`
    keys.add(key)
    return {
      key,
      id: thread.id,
      thread,
      kind: String(thread.thread_type ?? ''),
      title,
      searchTitle: title.toLowerCase(),
      searchContent: typeof content === 'string' ? content.toLowerCase() : '',
      unread: readUnreadCount(thread.unread_count),
    }
  })
}

const inTab = (row: ThreadRow, tab: ThreadTab): boolean =>
  tab === 0 || (tab === 1 ? row.kind === 'DIRECT' : row.kind === 'GROUP')

/** The active tab's rows; a search keeps those whose title or last text holds it. Not trimmed. */
export function visibleRows(rows: readonly ThreadRow[], tab: ThreadTab, search: string): ThreadRow[] {
  const needle = search.toLowerCase()
  return rows.filter(r => inTab(r, tab)
    && (needle === '' || r.searchTitle.includes(needle) || r.searchContent.includes(needle)))
}

/** Each tab's unread sum, whatever the search. */
export function tabUnread(rows: readonly ThreadRow[]): [number, number, number] {
  const sums: [number, number, number] = [0, 0, 0]
  for (const r of rows) {
    sums[0] += r.unread
    if (r.kind === 'DIRECT') sums[1] += r.unread
    if (r.kind === 'GROUP') sums[2] += r.unread
  }
  return sums
}

export function emptyState(search: string, tab: ThreadTab): { heading: string, line: string } {
  if (search !== '') return { heading: 'Беседы не найдены', line: 'Попробуйте изменить параметры поиска' }
  const line = 'Начните новую беседу с друзьями'
  if (tab === 1) return { heading: 'Нет личных бесед', line }
  if (tab === 2) return { heading: 'Нет групповых чатов', line }
  return { heading: 'Нет сообщений', line }
}

// New conversation ---------------------------------------------------------

/** The ids a conversation lists: its cards' ids, else `participant_ids`; normalised. */
export function participantIds(thread: ChatThread): ChatId[] {
  const info = thread.participants_info
  const raw = Array.isArray(info)
    ? info.map(c => (c && typeof c === 'object' ? [c.id, c.user_id, c.participant_id, c.user].find(present) : undefined))
    : Array.isArray(thread.participant_ids) ? thread.participant_ids : []
  return raw.map(normalizeUserId).filter((id): id is ChatId => id !== undefined)
}

/**
 * For each other user, the first DIRECT conversation with them in store
 * order. Built once per list, so the picker looks each friend up in O(1).
 */
export function directThreadsByUser(threads: unknown, me: unknown): Map<string, ChatThread> {
  const byUser = new Map<string, ChatThread>()
  if (!Array.isArray(threads)) return byUser
  for (const thread of threads as ChatThread[]) {
    if (!thread || thread.thread_type !== 'DIRECT') continue
    for (const id of participantIds(thread)) {
      if (isMe(id, me)) continue
      const key = String(id)
      if (!byUser.has(key)) byUser.set(key, thread)
    }
  }
  return byUser
}

export interface PickerFriend {
  key: string
  userId: ChatId | undefined
  name: string
  searchName: string
  picture: string | null
}

// The addressee is the friend's user id, never the row's own `id`: that is
// the friendship record's, and a conversation with it could reach a stranger.
export function pickerFriends(friends: unknown): PickerFriend[] {
  return readList<Friend>(friends).map((friend, index) => {
    const userId = normalizeUserId([friend.friend_id, friend.user_id, friend.target_id].find(present))
    const name = text(friend.friend_nickname) ?? text(friend.nickname) ?? 'Игрок'
    return {
      key: userId === undefined ? `n:${index}` : `u:${String(userId)}`,
      userId,
      name,
      searchName: name.toLowerCase(),
      picture: picture(friend.friend_avatar_url, friend.friend_avatar, friend.avatar_url, friend.avatar, friend.friend_avatar_path),
    }
  })
}

export function filterPicker(friends: readonly PickerFriend[], search: string): PickerFriend[] {
  if (search === '') return [...friends]
  const needle = search.toLowerCase()
  return friends.filter(f => f.searchName.includes(needle))
}

/** DIRECT: the friend alone; GROUP: appended, or removed when chosen already. */
export function selectFriend(selection: readonly ChatId[], userId: ChatId | undefined, kind: ThreadKind): ChatId[] {
  if (userId === undefined) return [...selection]
  if (kind === 'DIRECT') return [userId]
  return selection.includes(userId) ? selection.filter(id => id !== userId) : [...selection, userId]
}

export function canCreate(kind: ThreadKind, name: string, selection: readonly ChatId[], existing: ChatThread | null): boolean {
  if (kind === 'DIRECT') return selection.length === 1 && !existing
  return name.trim() !== '' && selection.length >= 2
}

export function creationPayload(kind: ThreadKind, name: string, selection: readonly ChatId[]): CreateThreadPayload {
  const payload: CreateThreadPayload = { thread_type: kind }
  if (name !== '') payload.name = name
  if (selection.length > 0) payload.participant_ids = [...selection]
  return payload
}
