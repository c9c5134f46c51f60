// Rules of the friends page: the tab from the address, the friend filter,
// the request rows and the display values of each card.
import type { BlockedUser, ChatId, Friend, FriendRequest, UserCard } from '../types/chat'
import { resolveMediaUrl, resolveUserLevel } from './chatFormat'
import { numericDate } from './dateTexts'
import { nonEmptyText, present } from '#core/utils/present'

export type FriendsTab = 'friends' | 'requests' | 'blocked'

const card = (value: unknown): UserCard | null => (value && typeof value === 'object' ? value as UserCard : null)

/** The tab a `tab` query value opens: its first value, exact case. */
export function tabFromQuery(value: unknown): FriendsTab {
  const first = Array.isArray(value) ? value[0] : value
  if (first === 'requests' || first === 'blocked') return first
  return 'friends'
}

/** The first value of a query key, for watching its changes. */
export const firstQueryValue = (value: unknown): string | null => {
  const first = Array.isArray(value) ? value[0] : value
  return typeof first === 'string' ? first : null
}

/** The friend's own nickname, "" without one (never the stand-in). */
export function friendNickname(friend: Friend): string {
  const name = friend.friend_nickname || friend.nickname
  return typeof name === 'string' ? name : ''
}

export const displayName = (nickname: string): string => nickname || 'Игрок'

/** Every friend while the text is empty; else those whose nickname holds it, both lower-cased. */
export function filterFriends(friends: readonly Friend[], search: string): Friend[] {
  if (search === '') return [...friends]
  const needle = search.toLowerCase()
  return friends.filter(f => friendNickname(f).toLowerCase().includes(needle))
}

export function friendPicture(friend: Friend): string | null {
  for (const value of [friend.friend_avatar, friend.friend_avatar_url, friend.avatar, friend.friend_avatar_path, friend.avatar_url]) {
    const url = resolveMediaUrl(value)
    if (url) return url
  }
  return null
}

export const friendLevel = (friend: Friend): number =>
  resolveUserLevel([friend.norvalis_level, friend.friend_norvalis_level, friend.friend_info?.norvalis_level])

export function friendSinceLine(friend: Friend): string {
  if (friend.friend_since_label) return friend.friend_since_label
  const date = numericDate(friend.created_at)
  return date ? `В друзьях с ${date}` : ''
}

/** The key a removal sends: the friendship record's id, else the row's own. */
export const friendshipId = (friend: Friend): ChatId =>
  (present(friend.friendship_id) && friend.friendship_id !== '' ? friend.friendship_id : friend.id) as ChatId

/** The public gamer page of a nickname; none for an empty one. */
export const gamerPagePath = (nickname: string): string | null =>
  nickname ? `/gamers/${encodeURIComponent(nickname)}` : null

export interface RequestRow {
  key: string
  rawId: ChatId
  direction: 'incoming' | 'outgoing'
  nickname: string
  avatar: string | null
  message: string
  norvalisLevel: number
  createdAt: string | null
  createdTimestamp: number
}

export function requestRow(request: FriendRequest, direction: RequestRow['direction'], index: number): RequestRow {
  const side = direction === 'incoming' ? 'from' : 'to'
  const info = card(request[`${side}_user_info`])
  const user = card(request[`${side}_user`])
  const nickname = [request[`${side}_user_nickname`], info?.nickname, user?.nickname]
    .find(nonEmptyText)
  let avatar: string | null = null
  for (const value of [request[`${side}_user_avatar`], info?.avatar_url, user?.avatar_url]) {
    avatar = resolveMediaUrl(value)
    if (avatar) break
  }
  const createdAt = (request.created_at || request.updated_at || null) as string | null
  // An unreadable date sorts with the undated rows.
  const time = createdAt ? new Date(createdAt).getTime() : 0
  return {
    key: `${direction}:${index}:${String(request.id)}`,
    rawId: request.id as ChatId,
    direction,
    nickname: nickname ?? 'Игрок',
    avatar,
    message: typeof request.message === 'string' ? request.message : '',
    norvalisLevel: resolveUserLevel([
      request[`${side}_user_norvalis_level`], request.norvalis_level, info?.norvalis_level,
      user?.norvalis_level, user?.user_configs?.norvalis_level,
    ]),
    createdAt,
    createdTimestamp: Number.isFinite(time) ? time : 0,
  }
}

/** Incoming then outgoing, newest first; equal times keep that order (a stable sort). */
export function requestRows(incoming: readonly FriendRequest[], outgoing: readonly FriendRequest[]): RequestRow[] {
  const rows = [
    ...incoming.map((r, i) => requestRow(r, 'incoming', i)),
    ...outgoing.map((r, i) => requestRow(r, 'outgoing', i)),
  ]
  return rows.sort((a, b) => b.createdTimestamp - a.createdTimestamp)
}

/** Blocks the user made; blocks by others are never listed. */
export const ownBlocks = (blocked: readonly BlockedUser[]): BlockedUser[] => blocked.filter(b => b.blockedByMe === true)

export const blockedSinceLine = (block: BlockedUser): string => {
  const date = numericDate(block.createdAt)
  return date ? `Заблокирован ${date}` : ''
}
