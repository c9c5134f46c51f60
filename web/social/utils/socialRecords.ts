// Readers of the chat service's social rows: id matching and the forms the
// friends store keeps.
import type { BlockedUser, BlockedUserRow, ChatId, Friend } from '../types/chat'
import { numericDate } from './dateTexts'
import { present } from '#core/utils/present'
import { readList } from '#core/utils/records'

function firstPresent(...values: unknown[]): unknown {
  return values.find(present)
}

// Ids from the service are numbers or texts: 42 and "42" are the same user,
// a missing id is nobody.
export function sameUser(a: unknown, b: unknown): boolean {
  return present(a) && present(b) && String(a) === String(b)
}

// Stored lists come back from browser storage, so take nothing for granted.
export function rows<T>(value: unknown): T[] {
  return readList<T & object>(value)
}

// Stops at the first present candidate: one that is not a number gives 0.
function levelOf(...candidates: unknown[]): number {
  const level = Number(firstPresent(...candidates) ?? 0)
  return Number.isFinite(level) ? Math.max(0, Math.floor(level)) : 0
}

function friendSinceLabel(value: unknown): string {
  const date = numericDate(value)
  return date ? `В друзьях с ${date}` : ''
}

// The label is made when first read (a card drawn, the row written to
// storage), not for every row of a reply in the task that receives it: the
// date's format is the dearest step of a row.
export function normalizeFriend(row: Friend): Friend {
  const friend: Friend = {
    ...row,
    norvalis_level: levelOf(row.norvalis_level, row.friend_norvalis_level, row.user_configs?.norvalis_level),
    friend_avatar_url: (firstPresent(row.friend_avatar_url, row.friend_avatar) as string | undefined) ?? null,
  }
  const since = present(row.created_at) ? row.created_at : row.createdAt
  let label: string | undefined
  Object.defineProperty(friend, 'friend_since_label', {
    enumerable: true,
    configurable: true,
    get: () => (label ??= friendSinceLabel(since)),
    set: (value: string) => { label = value },
  })
  return friend
}

export function normalizeBlockedUser(row: BlockedUserRow): BlockedUser {
  const direction = present(row.direction)
    ? String(row.direction)
    : present(row.blocked_user_id) || present(row.to_user) ? 'outgoing' : 'incoming'
  const level = levelOf(
    row.norvalis_level,
    row.blocked_user_norvalis_level,
    row.to_user_info?.norvalis_level,
    row.from_user_info?.norvalis_level,
    row.user_configs?.norvalis_level,
  )
  return {
    id: (row.id ?? null) as ChatId | null,
    userId: (firstPresent(
      row.user_id,
      row.blocked_user_id,
      direction === 'outgoing' ? row.to_user : row.from_user,
      row.from_user,
      row.to_user,
    ) ?? null) as ChatId | null,
    nickname: String(firstPresent(
      row.nickname, row.blocked_user_nickname, row.to_user_info?.nickname, row.from_user_info?.nickname,
    ) ?? ''),
    avatar: (firstPresent(
      row.avatar, row.blocked_user_avatar, row.to_user_info?.avatar_url, row.from_user_info?.avatar_url,
    ) ?? null) as string | null,
    direction,
    blockedByMe: direction !== 'incoming',
    createdAt: (row.created_at ?? null) as string | null,
    updatedAt: (row.updated_at ?? null) as string | null,
    norvalisLevel: level,
    norvalis_level: level,
  }
}
