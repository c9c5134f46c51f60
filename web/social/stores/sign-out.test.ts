// One sign-out for every path: whatever ends the session, no store keeps the
// previous account's data and nothing of it stays in storage.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createApp, nextTick } from 'vue'
import { createPinia, setActivePinia } from 'pinia'
import { createPersistedState } from 'pinia-plugin-persistedstate'
import { apiRequest } from '#core/api'
import { endSession, onSessionEnd } from '#core/utils/session'
import { signIn, stubBackend, type StubBackend } from '#core/testing'
import { cookieStore } from '#core/utils/persistence'
import { useAuthStore } from '#core/stores/auth'
import { useUserStore } from '#core/stores/user'
import { useNotificationsStore } from '#core/stores/notifications'
import { useSupportStore } from '#core/stores/support'
import { useNotificationsSocket } from '#core/composables/useNotificationsSocket'
import { useFriendsStore } from './friends'
import { useChatStore } from './chat'

class FakeSocket {
  static all: FakeSocket[] = []
  closedWith: [number, string] | null = null
  onopen = null
  onmessage = null
  onerror = null
  onclose = null
  constructor(public url: string) { FakeSocket.all.push(this) }
  close(code: number, reason: string) { this.closedWith = [code, reason] }
}

// Texts of the previous account that no storage may keep.
const TRACES = ['secret-token', 'old-nick', 'old-friend', 'old-thread', 'old-ticket', 'old-note']

let backend: StubBackend
beforeEach(() => {
  localStorage.clear()
  FakeSocket.all = []
  vi.stubGlobal('WebSocket', FakeSocket)
  backend = stubBackend()
  const pinia = createPinia()
  pinia.use(createPersistedState({ storage: cookieStore }))
  createApp({}).use(pinia)
  setActivePinia(pinia)
})
afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

async function fillStores() {
  signIn('secret-token', { nickname: 'old-nick', user_configs: {} })
  useFriendsStore().$patch({
    friends: [{ friend_id: 1, nickname: 'old-friend' } as never],
    incomingRequests: [{ id: 2, from_user: 3, from_nickname: 'old-friend' } as never],
    lastFetch: 5,
  })
  useChatStore().$patch({ threads: [{ id: 9, title: 'old-thread', unread_count: 3 } as never], initialized: true })
  useNotificationsStore().$patch({ unreadCount: 4, inbox: [{ id: 1, title: 'old-note' } as never] })
  useSupportStore().open({ subject: 'old-ticket' })
  useNotificationsSocket().connect()
  await nextTick()
  // The friends store writes its kept lists at the end of the task.
  await vi.waitFor(() => expect(localStorage.getItem('friends-store')).toContain('old-friend'))
}

function storageText(): string {
  const entries = Object.keys(localStorage).map(key => `${key}=${localStorage.getItem(key)}`)
  return `${entries.join('\n')}\n${decodeURIComponent(document.cookie)}`
}

function expectSignedOut() {
  const text = storageText()
  for (const trace of TRACES) expect(text).not.toContain(trace)
  expect(useAuthStore().accessToken).toBeNull()
  expect(useUserStore().user).toEqual({})
  expect(useFriendsStore().incomingRequestsCount).toBe(0)
  expect(useChatStore().totalUnread).toBe(0)
  expect(useNotificationsStore().unreadCount).toBe(0)
  expect(useSupportStore().prefill).toBeNull()
  expect(FakeSocket.all.map(s => s.closedWith)).toEqual([[1000, 'logout']])
}

describe('the one sign-out', () => {
  it('a 401 of an account request leaves no previous account data in storage', async () => {
    await fillStores()
    expect(storageText()).toContain('old-friend') // the fill did reach storage
    backend.replyOnce(401)
    await apiRequest('account', 'user/', { session: 'end-on-401' })
    await nextTick()
    expectSignedOut()
  })

  it('endSession called directly does the same and stops what registered for it', async () => {
    const stopPoll = vi.fn()
    const unregister = onSessionEnd(stopPoll)
    await fillStores()
    endSession()
    await nextTick()
    expectSignedOut()
    expect(stopPoll).toHaveBeenCalledTimes(1)
    unregister()
    endSession()
    expect(stopPoll).toHaveBeenCalledTimes(1)
  })
})
