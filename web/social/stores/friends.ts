// The client's copy of the signed-in user's social graph and the one place
// that decides the relationship with another user. Loads keep a failure text
// in `error`; write actions answer with a SocialActionResult. Neither throws.
import { defineStore } from 'pinia'
import type {
  BlockedUser, BlockedUserRow, ChatApiResult, ChatId, Friend, FriendRequest, RelationshipStatus,
  SocialActionResult,
} from '../types/chat'
import {
  acceptFriendRequest, blockUserById, getBlockedUsers, getFriendRequests, getFriends, rejectFriendRequest,
  removeFriendship, sendFriendRequest, unblockUserById,
} from '../api/socialGraph'

export interface FriendsState {
  friends: Friend[]
  incomingRequests: FriendRequest[]
  outgoingRequests: FriendRequest[]
  blockedUsers: BlockedUser[]
  loading: boolean
  error: string | null
  lastFetch: number | null
}

type UserId = ChatId | null | undefined

const initialState = (): FriendsState => ({
  friends: [],
  incomingRequests: [],
  outgoingRequests: [],
  blockedUsers: [],
  loading: false,
  error: null,
  lastFetch: null,
})

const present = (value: unknown): boolean => value !== undefined && value !== null

function firstPresent(...values: unknown[]): unknown {
  return values.find(present)
}

// Ids from the service are numbers or texts: 42 and "42" are the same user,
// a missing id is nobody.
export function sameUser(a: unknown, b: unknown): boolean {
  return present(a) && present(b) && String(a) === String(b)
}

// Stored lists come back from browser storage, so take nothing for granted.
function rows<T>(value: unknown): T[] {
  return Array.isArray(value) ? value.filter(row => row !== null && typeof row === 'object') : []
}

// Stops at the first present candidate: one that is not a number gives 0.
function levelOf(...candidates: unknown[]): number {
  const level = Number(firstPresent(...candidates) ?? 0)
  return Number.isFinite(level) ? Math.max(0, Math.floor(level)) : 0
}

function friendSinceLabel(value: unknown): string {
  if (!present(value) || value === '') return ''
  const date = new Date(value as string | number)
  if (Number.isNaN(date.getTime())) return ''
  return `В друзьях с ${date.toLocaleDateString('ru-RU', { day: '2-digit', month: '2-digit', year: 'numeric' })}`
}

export function normalizeFriend(row: Friend): Friend {
  return {
    ...row,
    norvalis_level: levelOf(row.norvalis_level, row.friend_norvalis_level, row.user_configs?.norvalis_level),
    friend_avatar_url: (firstPresent(row.friend_avatar_url, row.friend_avatar) as string | undefined) ?? null,
    friend_since_label: friendSinceLabel(present(row.created_at) ? row.created_at : row.createdAt),
  }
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

// A friend row is keyed by its friendship record, or by its own id without one.
function friendshipKey(row: Friend): unknown {
  return present(row.friendship_id) && row.friendship_id !== '' ? row.friendship_id : row.id
}

function serviceError(result: ChatApiResult): string | undefined {
  const error = (result.data as { error?: unknown } | null)?.error
  return typeof error === 'string' ? error : undefined
}

function failed(result: ChatApiResult): SocialActionResult {
  const error = serviceError(result)
  return error === undefined ? { success: false } : { success: false, error }
}

function fault(consoleText: string, failure: unknown): SocialActionResult {
  console.error(consoleText, failure)
  return { success: false, error: failure instanceof Error ? failure.message : String(failure) }
}

// One shape for the three loads: they share `loading` and `error`, and a
// failed load keeps the lists it had.
async function runLoad(
  store: Pick<FriendsState, 'loading' | 'error' | 'lastFetch'>,
  request: () => Promise<ChatApiResult>,
  apply: (data: unknown) => void,
  ownText: string,
): Promise<void> {
  store.loading = true
  store.error = null
  try {
    const result = await request()
    if (result.ok) {
      apply(result.data)
      store.lastFetch = Date.now()
    }
    else {
      store.error = serviceError(result) || ownText
    }
  }
  catch (failure) {
    console.error(`${ownText}:`, failure)
    store.error = (failure instanceof Error && failure.message) || ownText
  }
  finally {
    store.loading = false
  }
}

// Browser storage may refuse; the store then goes on from memory.
const localStorageAdapter = {
  getItem: (key: string) => window.localStorage.getItem(key),
  setItem: (key: string, value: string) => window.localStorage.setItem(key, value),
}

export const useFriendsStore = defineStore('friends', {
  state: initialState,

  getters: {
    incomingRequestsCount: (state): number => rows(state.incomingRequests).length,

    isFriend: state => (userId: UserId): boolean =>
      rows<Friend>(state.friends).some(f => sameUser(f.friend_id, userId)),

    hasSentRequest: state => (userId: UserId): boolean =>
      rows<FriendRequest>(state.outgoingRequests).some(r => sameUser(r.to_user, userId)),

    hasReceivedRequest: state => (userId: UserId): boolean =>
      rows<FriendRequest>(state.incomingRequests).some(r => sameUser(r.from_user, userId)),

    isBlocked: state => (userId: UserId): boolean =>
      rows<BlockedUser>(state.blockedUsers).some(b => sameUser(b.userId, userId) && b.blockedByMe === true),

    // The first rule that holds decides: a friendship outranks any request or
    // block, a sent request a received one, the user's own block the other's.
    getRelationshipStatus(): (userId: UserId) => RelationshipStatus {
      return (userId) => {
        if (!present(userId)) return 'NONE'
        if (this.isFriend(userId)) return 'FRIEND'
        if (this.hasSentRequest(userId)) return 'PENDING_SENT'
        if (this.hasReceivedRequest(userId)) return 'PENDING_RECEIVED'
        if (this.isBlocked(userId)) return 'BLOCKED_BY_ME'
        const blocks = rows<BlockedUser>(this.blockedUsers)
        if (blocks.some(b => sameUser(b.userId, userId) && b.blockedByMe === false)) return 'BLOCKED_BY_THEM'
        return 'NONE'
      }
    },
  },

  actions: {
    fetchFriends(): Promise<void> {
      return runLoad(this, getFriends, (data) => {
        this.friends = rows<Friend>(data).map(normalizeFriend)
      }, 'Ошибка загрузки друзей')
    },

    fetchFriendRequests(): Promise<void> {
      return runLoad(this, getFriendRequests, (data) => {
        const reply = (data ?? {}) as { incoming?: unknown, outgoing?: unknown }
        this.incomingRequests = rows<FriendRequest>(reply.incoming)
        this.outgoingRequests = rows<FriendRequest>(reply.outgoing)
      }, 'Ошибка загрузки заявок')
    },

    fetchBlockedUsers(): Promise<void> {
      return runLoad(this, getBlockedUsers, (data) => {
        this.blockedUsers = rows<BlockedUserRow>(data).map(normalizeBlockedUser)
      }, 'Ошибка загрузки заблокированных')
    },

    async fetchAll(): Promise<void> {
      await Promise.all([this.fetchFriends(), this.fetchFriendRequests(), this.fetchBlockedUsers()])
    },

    async sendRequest(toUserId: ChatId, message = ''): Promise<SocialActionResult<FriendRequest>> {
      try {
        const result = await sendFriendRequest(toUserId, message ?? '')
        if (!result.ok) return failed(result)
        const request = result.data as FriendRequest
        if (request && typeof request === 'object') {
          const list = rows<FriendRequest>(this.outgoingRequests)
          const at = list.findIndex(r => r.id === request.id)
          this.outgoingRequests = at >= 0 ? list.map((r, i) => (i === at ? request : r)) : [...list, request]
        }
        return { success: true, data: request }
      }
      catch (failure) {
        return fault('Ошибка отправки заявки:', failure)
      }
    },

    async acceptRequest(requestId: ChatId): Promise<SocialActionResult> {
      try {
        const result = await acceptFriendRequest(requestId)
        if (!result.ok) return failed(result)
        this.incomingRequests = rows<FriendRequest>(this.incomingRequests).filter(r => r.id !== requestId)
        await this.fetchFriends()
        return { success: true }
      }
      catch (failure) {
        return fault('Ошибка принятия заявки:', failure)
      }
    },

    async rejectRequest(requestId: ChatId): Promise<SocialActionResult> {
      try {
        const result = await rejectFriendRequest(requestId)
        if (!result.ok) return failed(result)
        this.incomingRequests = rows<FriendRequest>(this.incomingRequests).filter(r => r.id !== requestId)
        return { success: true }
      }
      catch (failure) {
        return fault('Ошибка отклонения заявки:', failure)
      }
    },

    async removeFriend(friendshipId: ChatId): Promise<SocialActionResult> {
      try {
        const result = await removeFriendship(friendshipId)
        if (!result.ok) return failed(result)
        this.friends = rows<Friend>(this.friends).filter(f => friendshipKey(f) !== friendshipId)
        return { success: true }
      }
      catch (failure) {
        return fault('Ошибка удаления друга:', failure)
      }
    },

    async blockUser(userId: ChatId): Promise<SocialActionResult> {
      try {
        const result = await blockUserById(userId)
        if (!result.ok) return failed(result)
        this.friends = rows<Friend>(this.friends).filter(f => !sameUser(f.friend_id, userId))
        await this.fetchBlockedUsers()
        return { success: true }
      }
      catch (failure) {
        return fault('Ошибка блокировки пользователя:', failure)
      }
    },

    async unblockUser(userId: ChatId): Promise<SocialActionResult> {
      try {
        const result = await unblockUserById(userId)
        if (!result.ok) return failed(result)
        // Only the user's own block goes; a block by the other side stays.
        this.blockedUsers = rows<BlockedUser>(this.blockedUsers)
          .filter(b => !(sameUser(b.userId, userId) && b.blockedByMe))
        return { success: true }
      }
      catch (failure) {
        return fault('Ошибка разблокировки:', failure)
      }
    },

    clearState(): void {
      this.$patch(initialState())
    },
  },

  persist: {
    key: 'friends-store',
    storage: localStorageAdapter,
    pick: ['friends', 'incomingRequests', 'outgoingRequests', 'lastFetch'],
  },
})
