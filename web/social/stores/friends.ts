// The client's copy of the signed-in user's social graph and the one place
// that decides the relationship with another user. Loads keep a failure text
// in `error`; write actions answer with a SocialActionResult. Neither throws.
import { markRaw, toRaw } from 'vue'
import { defineStore } from 'pinia'
import { registerAccountStore } from '#core/utils/session/registry'
import type {
  BlockedUser, ChatApiResult, ChatId, Friend, FriendRequest, RelationshipStatus,
  SocialActionResult,
} from '../types/chat'
import { normalizeBlockedUser, normalizeFriend, rows, sameUser } from '../utils/socialRecords'
import { present } from '#core/utils/present'
import { accountStore } from '#core/utils/persistence'
import { createDeferredWriter } from '../utils/deferredStorage'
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
  // Which lists the last load of each could not read: an empty list then is
  // not known to be empty.
  failed: Record<FriendsList, boolean>
  lastFetch: number | null
}

export type FriendsList = 'friends' | 'requests' | 'blocked'

type UserId = ChatId | null | undefined

const initialState = (): FriendsState => ({
  friends: [],
  incomingRequests: [],
  outgoingRequests: [],
  blockedUsers: [],
  loading: false,
  error: null,
  failed: { friends: false, requests: false, blocked: false },
  lastFetch: null,
})

// A friend row is keyed by its friendship record, or by its own id without one.
function friendshipKey(row: Friend): unknown {
  return present(row.friendship_id) && row.friendship_id !== '' ? row.friendship_id : row.id
}

function serviceError(result: ChatApiResult): string | undefined {
  const error = (result.data as { error?: unknown } | null)?.error
  return typeof error === 'string' ? error : undefined
}

function failed<T = unknown>(result: ChatApiResult): SocialActionResult<T> {
  const error = serviceError(result)
  return error === undefined ? { success: false } : { success: false, error }
}

function fault<T = unknown>(consoleText: string, failure: unknown): SocialActionResult<T> {
  console.error(consoleText, failure)
  return { success: false, error: failure instanceof Error ? failure.message : String(failure) }
}

// Bumped by clearState: a load that started before a sign-out must not bring
// the previous account's lists back (into memory and into localStorage).
const generations = new WeakMap<object, number>()
const generationOf = (store: object): number => generations.get(store) ?? 0

// One shape for the write actions: the request, then what its success changes
// here. A refusal answers with the backend's words, a throw is logged under
// the action's own text; neither throws. A reply that comes after a sign-out
// changes nothing here: the lists are the next account's.
async function runAction<T = unknown>(
  store: object,
  request: () => Promise<ChatApiResult>,
  apply: (data: unknown) => Promise<T | undefined> | T | undefined,
  consoleText: string,
): Promise<SocialActionResult<T>> {
  const generation = generationOf(store)
  try {
    const result = await request()
    // Nothing of an ended session, not even its failure, reaches the page shown after it.
    if (generationOf(store) !== generation) return { success: true }
    if (!result.ok) return failed<T>(result)
    const data = await apply(result.data)
    return data === undefined ? { success: true } : { success: true, data }
  } catch (failure) {
    return fault<T>(consoleText, failure)
  }
}

// One shape for the three loads: they share `loading` and `error`, and a
// failed load keeps the lists it had.
async function runLoad(
  store: Pick<FriendsState, 'loading' | 'error' | 'failed' | 'lastFetch'>,
  list: FriendsList,
  request: () => Promise<ChatApiResult>,
  apply: (data: unknown) => void,
  ownText: string,
): Promise<void> {
  const generation = generationOf(store)
  store.loading = true
  store.error = null
  try {
    const result = await request()
    if (generationOf(store) !== generation) return
    if (result.ok) {
      apply(result.data)
      store.lastFetch = Date.now()
      store.failed[list] = false
    } else {
      store.error = serviceError(result) || ownText
      store.failed[list] = true
    }
  } catch (failure) {
    if (generationOf(store) !== generation) return
    console.error(`${ownText}:`, failure)
    store.error = (failure instanceof Error && failure.message) || ownText
    store.failed[list] = true
  } finally {
    if (generationOf(store) === generation) store.loading = false
  }
}

// Rows are kept as the service sent them (or as `make` reads them) and only
// ever replaced, never changed in place: held raw, thousands of them cost the
// reactivity system (and the persistence's deep watch) nothing.
const rawRows = <R extends object, T extends object = R>(value: unknown, make: (row: R) => T = row => row as unknown as T): T[] =>
  rows<R>(toRaw(value)).map(row => markRaw(make(toRaw(row))))

// Browser storage may refuse; the store then goes on from memory. The kept
// lists can hold thousands of rows, so a change is not written on the spot:
// the persistence hands over the picked members, and the writer turns them
// into JSON a slice per task and writes them once (one write for the several
// changes of a load, outside the task that drew the page); at once on
// sign-out and when the page goes away. The lists are replaced, never changed
// in place, so the members handed over are the state of that moment.
const writer = createDeferredWriter(() => accountStore)
if (typeof window !== 'undefined') window.addEventListener('pagehide', () => writer.flush())
let handedOver: unknown

// The persistence calls serialize and then setItem, one right after the other.
const deferredSerializer = {
  serialize: (value: unknown) => {
    handedOver = value
    return ''
  },
  deserialize: (text: string) => JSON.parse(text),
}
const localStorageAdapter = {
  getItem: accountStore.getItem,
  setItem: (key: string) => writer.schedule(key, handedOver),
}

const useFriendsStore = defineStore('friends', {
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
      return runLoad(this, 'friends', getFriends, (data) => {
        this.friends = rawRows(data, normalizeFriend)
      }, 'Ошибка загрузки друзей')
    },

    fetchFriendRequests(): Promise<void> {
      return runLoad(this, 'requests', getFriendRequests, (data) => {
        const reply = (data ?? {}) as { incoming?: unknown, outgoing?: unknown }
        this.incomingRequests = rawRows<FriendRequest>(reply.incoming)
        this.outgoingRequests = rawRows<FriendRequest>(reply.outgoing)
      }, 'Ошибка загрузки заявок')
    },

    fetchBlockedUsers(): Promise<void> {
      return runLoad(this, 'blocked', getBlockedUsers, (data) => {
        this.blockedUsers = rawRows(data, normalizeBlockedUser)
      }, 'Ошибка загрузки заблокированных')
    },

    async fetchAll(): Promise<void> {
      await Promise.all([this.fetchFriends(), this.fetchFriendRequests(), this.fetchBlockedUsers()])
    },

    sendRequest(toUserId: ChatId, message = ''): Promise<SocialActionResult<FriendRequest>> {
      return runAction(this, () => sendFriendRequest(toUserId, message ?? ''), (data) => {
        const request = data as FriendRequest
        if (request && typeof request === 'object') {
          markRaw(request)
          const list = rows<FriendRequest>(this.outgoingRequests)
          const at = list.findIndex(r => r.id === request.id)
          this.outgoingRequests = at >= 0 ? list.map((r, i) => (i === at ? request : r)) : [...list, request]
        }
        return request
      }, 'Ошибка отправки заявки:')
    },

    acceptRequest(requestId: ChatId): Promise<SocialActionResult> {
      return runAction(this, () => acceptFriendRequest(requestId), async () => {
        this.incomingRequests = rows<FriendRequest>(this.incomingRequests).filter(r => r.id !== requestId)
        await this.fetchFriends()
      }, 'Ошибка принятия заявки:')
    },

    rejectRequest(requestId: ChatId): Promise<SocialActionResult> {
      return runAction(this, () => rejectFriendRequest(requestId), () => {
        this.incomingRequests = rows<FriendRequest>(this.incomingRequests).filter(r => r.id !== requestId)
      }, 'Ошибка отклонения заявки:')
    },

    removeFriend(friendshipId: ChatId): Promise<SocialActionResult> {
      return runAction(this, () => removeFriendship(friendshipId), () => {
        this.friends = rows<Friend>(this.friends).filter(f => friendshipKey(f) !== friendshipId)
      }, 'Ошибка удаления друга:')
    },

    blockUser(userId: ChatId): Promise<SocialActionResult> {
      return runAction(this, () => blockUserById(userId), async () => {
        this.friends = rows<Friend>(this.friends).filter(f => !sameUser(f.friend_id, userId))
        await this.fetchBlockedUsers()
      }, 'Ошибка блокировки пользователя:')
    },

    unblockUser(userId: ChatId): Promise<SocialActionResult> {
      return runAction(this, () => unblockUserById(userId), () => {
        // Only the user's own block goes; a block by the other side stays.
        this.blockedUsers = rows<BlockedUser>(this.blockedUsers)
          .filter(b => !(sameUser(b.userId, userId) && b.blockedByMe))
      }, 'Ошибка разблокировки:')
    },

    clearState(): void {
      generations.set(this, generationOf(this) + 1)
      this.$reset()
      writer.flush()
    },
  },

  persist: {
    key: 'friends-store',
    storage: localStorageAdapter,
    serializer: deferredSerializer,
    pick: ['friends', 'incomingRequests', 'outgoingRequests', 'lastFetch'],
    afterHydrate: ({ store }) => {
      store.friends = rawRows(store.friends)
      store.incomingRequests = rawRows(store.incomingRequests)
      store.outgoingRequests = rawRows(store.outgoingRequests)
    },
  },
})

registerAccountStore(useFriendsStore, store => store.clearState())

// Exported apart from its definition so auto-import scanning sees only the store.
export { useFriendsStore }
