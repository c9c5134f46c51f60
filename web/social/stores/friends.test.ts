import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createApp, nextTick } from 'vue'
import { createPinia, setActivePinia } from 'pinia'
import { createPersistedState } from 'pinia-plugin-persistedstate'
import type { ChatApiResult } from '../types/chat'
import { useFriendsStore } from './friends'
import { normalizeBlockedUser, normalizeFriend } from '../utils/socialRecords'
import * as api from '../api/socialGraph'

vi.mock('../api/socialGraph', () => ({
  getFriends: vi.fn(),
  getFriendRequests: vi.fn(),
  getBlockedUsers: vi.fn(),
  sendFriendRequest: vi.fn(),
  acceptFriendRequest: vi.fn(),
  rejectFriendRequest: vi.fn(),
  removeFriendship: vi.fn(),
  blockUserById: vi.fn(),
  unblockUserById: vi.fn(),
}))

const ok = (data: unknown = {}): ChatApiResult => ({ data, status: 200, ok: true })
const refused = (data: unknown = {}, status = 400): ChatApiResult => ({ data, status, ok: false })
const mocked = (fn: unknown) => fn as ReturnType<typeof vi.fn>

beforeEach(() => {
  localStorage.clear()
  setActivePinia(createPinia())
  vi.resetAllMocks()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

afterEach(() => vi.restoreAllMocks())

describe('getRelationshipStatus', () => {
  // Ids are stored in the mixed forms the service sends; callers may pass either form.
  function seed() {
    const store = useFriendsStore()
    store.$patch({
      friends: [{ friend_id: 1 }, { friend_id: null }],
      outgoingRequests: [{ id: 70, to_user: '2' }, { id: 71, to_user: 7 }],
      incomingRequests: [{ id: 80, from_user: 3 }, { id: 81, from_user: '7' }, { id: 82 }],
      blockedUsers: [
        normalizeBlockedUser({ blocked_user_id: 4 }),
        normalizeBlockedUser({ direction: 'incoming', from_user: '5' }),
        normalizeBlockedUser({ blocked_user_id: 1 }),
        normalizeBlockedUser({ blocked_user_id: '8' }),
        normalizeBlockedUser({ direction: 'incoming', from_user: 8 }),
      ],
    } as never)
    return store
  }

  it.each([
    [1, 'FRIEND'], ['1', 'FRIEND'],
    [2, 'PENDING_SENT'], ['2', 'PENDING_SENT'],
    [3, 'PENDING_RECEIVED'], ['3', 'PENDING_RECEIVED'],
    [4, 'BLOCKED_BY_ME'], ['4', 'BLOCKED_BY_ME'],
    [5, 'BLOCKED_BY_THEM'], ['5', 'BLOCKED_BY_THEM'],
    [6, 'NONE'], ['6', 'NONE'],
    // a friend who is also blocked
    ['1', 'FRIEND'],
    // requests in both directions
    [7, 'PENDING_SENT'], ['7', 'PENDING_SENT'],
    // blocked by both sides
    [8, 'BLOCKED_BY_ME'], ['8', 'BLOCKED_BY_ME'],
    // no id matches nothing, not even rows that lack the id
    [null, 'NONE'], [undefined, 'NONE'],
  ])('user %j is %s', (userId, expected) => {
    expect(seed().getRelationshipStatus(userId as never)).toBe(expected)
  })

  it.each([
    ['isFriend', 1, '1', 6],
    ['hasSentRequest', 2, '2', 3],
    ['hasReceivedRequest', '3', 3, 2],
    ['isBlocked', 4, '4', 5],
  ] as const)('%s matches ids as text', (getter, asStored, other, missing) => {
    const store = seed()
    expect(store[getter](asStored)).toBe(true)
    expect(store[getter](other)).toBe(true)
    expect(store[getter](missing)).toBe(false)
  })

  it('counts the incoming requests', () => {
    expect(seed().incomingRequestsCount).toBe(3)
  })
})

describe('normalizeBlockedUser', () => {
  it.each([
    ['no direction with blocked_user_id', { blocked_user_id: 7 }, { direction: 'outgoing', userId: 7, blockedByMe: true }],
    ['no direction with to_user', { to_user: 7 }, { direction: 'outgoing', userId: 7, blockedByMe: true }],
    ['incoming from_user', { direction: 'incoming', from_user: 9, to_user: 1 }, { direction: 'incoming', userId: 9, blockedByMe: false }],
    ['outgoing prefers to_user', { direction: 'outgoing', from_user: 1, to_user: 9 }, { userId: 9, blockedByMe: true }],
    ['user_id wins', { user_id: 3, blocked_user_id: 4 }, { userId: 3 }],
    ['no direction and no target is incoming', { from_user: 2 }, { direction: 'incoming', userId: 2, blockedByMe: false }],
    ['an unknown direction is the user\'s own', { direction: 'sideways', user_id: 1 }, { blockedByMe: true }],
    ['an empty nickname counts as present', { nickname: '', blocked_user_nickname: 'Bob' }, { nickname: '' }],
    ['nickname from the card', { to_user_info: { nickname: 'Ann', avatar_url: '/a.png' } }, { nickname: 'Ann', avatar: '/a.png' }],
    ['nothing named', {}, { id: null, userId: null, nickname: '', avatar: null, createdAt: null, updatedAt: null }],
    ['dates', { id: 5, created_at: 'c', updated_at: 'u' }, { id: 5, createdAt: 'c', updatedAt: 'u' }],
  ])('%s', (_name, row, expected) => {
    expect(normalizeBlockedUser(row)).toMatchObject(expected)
  })

  it.each([
    [{ norvalis_level: 12.9 }, 12],
    [{ norvalis_level: -3 }, 0],
    [{ blocked_user_norvalis_level: 'abc', to_user_info: { norvalis_level: 5 } }, 0],
    [{ from_user_info: { norvalis_level: '4' } }, 4],
    [{ user_configs: { norvalis_level: 8 } }, 8],
  ])('level of %j is %i under both names', (row, level) => {
    expect(normalizeBlockedUser(row)).toMatchObject({ norvalisLevel: level, norvalis_level: level })
  })
})

describe('normalizeFriend', () => {
  it.each([
    [{ norvalis_level: 12.9 }, 12],
    [{ norvalis_level: -3 }, 0],
    [{ norvalis_level: 'abc', friend_norvalis_level: 9 }, 0],
    [{ friend_norvalis_level: '6' }, 6],
    [{ user_configs: { norvalis_level: 2 } }, 2],
    [{}, 0],
  ])('level of %j is %i', (row, level) => {
    expect(normalizeFriend(row).norvalis_level).toBe(level)
  })

  it.each([
    [{ friend_avatar_url: 'u', friend_avatar: 'a' }, 'u'],
    [{ friend_avatar: 'a' }, 'a'],
    [{}, null],
  ])('avatar of %j is %j', (row, avatar) => {
    expect(normalizeFriend(row).friend_avatar_url).toBe(avatar)
  })

  it.each([
    [{ created_at: '2024-03-05T12:00:00' }, 'В друзьях с 05.03.2024'],
    [{ createdAt: '2023-11-20T12:00:00' }, 'В друзьях с 20.11.2023'],
    [{}, ''],
    [{ created_at: '' }, ''],
    [{ created_at: 'someday' }, ''],
  ])('since label of %j is %j', (row, label) => {
    expect(normalizeFriend(row).friend_since_label).toBe(label)
  })

  it('hands the since label on with the row, into copies and JSON', () => {
    const friend = normalizeFriend({ friend_id: 4, created_at: '2024-03-05T12:00:00' })
    expect({ ...friend }.friend_since_label).toBe('В друзьях с 05.03.2024')
    expect(JSON.parse(JSON.stringify(friend))).toMatchObject({ friend_id: 4, friend_since_label: 'В друзьях с 05.03.2024' })
  })

  it('keeps the rest of the row', () => {
    expect(normalizeFriend({ friendship_id: 3, friend_id: 4, is_public: false })).toMatchObject({ friendship_id: 3, friend_id: 4, is_public: false })
  })
})

describe('loads', () => {
  const loads = [
    ['fetchFriends', api.getFriends, 'friends', 'Ошибка загрузки друзей'],
    ['fetchFriendRequests', api.getFriendRequests, 'incomingRequests', 'Ошибка загрузки заявок'],
    ['fetchBlockedUsers', api.getBlockedUsers, 'blockedUsers', 'Ошибка загрузки заблокированных'],
  ] as const

  it('fill the lists and stamp the time', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1234)
    mocked(api.getFriends).mockResolvedValue(ok([{ friend_id: 1 }]))
    mocked(api.getFriendRequests).mockResolvedValue(ok({ incoming: [{ id: 1, from_user: 2 }] }))
    mocked(api.getBlockedUsers).mockResolvedValue(ok([{ blocked_user_id: 4 }]))
    const store = useFriendsStore()
    await store.fetchAll()
    expect(store.friends).toEqual([expect.objectContaining({ friend_id: 1, friend_since_label: '' })])
    expect(store.incomingRequests).toEqual([{ id: 1, from_user: 2 }])
    expect(store.outgoingRequests).toEqual([])
    expect(store.blockedUsers).toEqual([expect.objectContaining({ userId: 4, blockedByMe: true })])
    expect(store.lastFetch).toBe(1234)
    expect(store.loading).toBe(false)
    expect(store.error).toBeNull()
  })

  it.each([
    ['friends as a record', api.getFriends, 'fetchFriends', 'friends'],
    ['blocks as a record', api.getBlockedUsers, 'fetchBlockedUsers', 'blockedUsers'],
  ] as const)('a reply with %s gives an empty list', async (_name, endpoint, load, member) => {
    const store = useFriendsStore()
    store.$patch({ [member]: [{ friend_id: 1 }] })
    mocked(endpoint).mockResolvedValue(ok({ results: [] }))
    await store[load]()
    expect(store[member]).toEqual([])
  })

  it.each(loads)('%s failure keeps the lists and takes the service text, else its own', async (load, endpoint, member, ownText) => {
    const store = useFriendsStore()
    const kept = [{ id: 1, friend_id: 1, from_user: 1, userId: 1 }]
    store.$patch({ [member]: kept, lastFetch: 5 })
    mocked(endpoint).mockResolvedValueOnce(refused({ error: 'служба занята' }))
    await store[load]()
    expect(store.error).toBe('служба занята')
    expect(store[member]).toEqual(kept)
    expect(store.lastFetch).toBe(5)
    expect(store.loading).toBe(false)

    for (const data of [{}, { error: '' }, null]) {
      mocked(endpoint).mockResolvedValueOnce(refused(data, 500))
      await store[load]()
      expect(store.error).toBe(ownText)
    }
  })

  it.each(loads)('%s reports a fault of its own with its console text', async (load, endpoint, _member, ownText) => {
    mocked(endpoint).mockRejectedValueOnce(new Error('boom'))
    const store = useFriendsStore()
    await expect(store[load]()).resolves.toBeUndefined()
    expect(store.error).toBe('boom')
    expect(Object.values(store.failed).filter(Boolean)).toHaveLength(1)
    expect(store.loading).toBe(false)
    expect(console.error).toHaveBeenCalledWith(`${ownText}:`, expect.any(Error))
  })

  it('fetchAll with only the blocked list failing keeps that error and the fresh lists', async () => {
    mocked(api.getFriends).mockResolvedValue(ok([{ friend_id: 1 }]))
    mocked(api.getFriendRequests).mockResolvedValue(ok({ incoming: [], outgoing: [{ id: 2, to_user: 3 }] }))
    mocked(api.getBlockedUsers).mockResolvedValue(refused({}))
    const store = useFriendsStore()
    await store.fetchAll()
    expect(store.error).toBe('Ошибка загрузки заблокированных')
    expect(store.friends).toHaveLength(1)
    expect(store.outgoingRequests).toEqual([{ id: 2, to_user: 3 }])
    expect(store.failed).toEqual({ friends: false, requests: false, blocked: true })
    mocked(api.getBlockedUsers).mockResolvedValue(ok([]))
    await store.fetchBlockedUsers()
    expect(store.failed.blocked).toBe(false)
  })
})

describe('write actions', () => {
  function seed() {
    const store = useFriendsStore()
    store.$patch({
      friends: [
        { friendship_id: 10, id: 1, friend_id: 100 },
        { id: 11, friend_id: '101' },
        { friendship_id: '', id: 12, friend_id: 102 },
      ],
      incomingRequests: [{ id: 20, from_user: 100 }, { id: 21, from_user: 103 }],
      outgoingRequests: [{ id: 30, to_user: 104 }],
      blockedUsers: [
        normalizeBlockedUser({ id: 40, blocked_user_id: 105 }),
        normalizeBlockedUser({ id: 41, direction: 'incoming', from_user: '105' }),
      ],
    })
    return store
  }

  it.each([
    ['sendRequest appends a new request', (s: Store) => s.sendRequest(106, 'привет'), api.sendFriendRequest, [106, 'привет'],
      { id: 31, to_user: 106 }, (s: Store) => expect(s.outgoingRequests).toEqual([{ id: 30, to_user: 104 }, { id: 31, to_user: 106 }])],
    ['sendRequest replaces a request with the same id', (s: Store) => s.sendRequest(104), api.sendFriendRequest, [104, ''],
      { id: 30, to_user: 104, message: 'again' }, (s: Store) => expect(s.outgoingRequests).toEqual([{ id: 30, to_user: 104, message: 'again' }])],
    ['rejectRequest removes the request', (s: Store) => s.rejectRequest(21), api.rejectFriendRequest, [21],
      {}, (s: Store) => expect(s.incomingRequests.map(r => r.id)).toEqual([20])],
    ['removeFriend by friendship_id', (s: Store) => s.removeFriend(10), api.removeFriendship, [10],
      {}, (s: Store) => expect(s.friends.map(f => f.friend_id)).toEqual(['101', 102])],
    ['removeFriend by the row id without friendship_id', (s: Store) => s.removeFriend(11), api.removeFriendship, [11],
      {}, (s: Store) => expect(s.friends.map(f => f.friend_id)).toEqual([100, 102])],
    ['removeFriend by the row id when friendship_id is empty', (s: Store) => s.removeFriend(12), api.removeFriendship, [12],
      {}, (s: Store) => expect(s.friends.map(f => f.friend_id)).toEqual([100, '101'])],
    ['removeFriend compares the key exactly', (s: Store) => s.removeFriend('10'), api.removeFriendship, ['10'],
      {}, (s: Store) => expect(s.friends).toHaveLength(3)],
    ['unblockUser keeps the other side\'s block', (s: Store) => s.unblockUser(105), api.unblockUserById, [105],
      {}, (s: Store) => expect(s.blockedUsers.map(b => b.id)).toEqual([41])],
  ])('%s', async (_name, act, endpoint, args, data, check) => {
    const store = seed()
    mocked(endpoint).mockResolvedValue(ok(data))
    const result = await act(store)
    expect(endpoint).toHaveBeenCalledWith(...args)
    expect(result.success).toBe(true)
    check(store)
  })

  it('sendRequest hands back the request', async () => {
    mocked(api.sendFriendRequest).mockResolvedValue(ok({ id: 31, to_user: 106 }))
    expect(await seed().sendRequest(106)).toEqual({ success: true, data: { id: 31, to_user: 106 } })
  })

  it('acceptRequest removes the request and waits for the friends reload', async () => {
    const store = seed()
    mocked(api.acceptFriendRequest).mockResolvedValue(ok())
    mocked(api.getFriends).mockResolvedValue(ok([{ friend_id: 103 }]))
    expect(await store.acceptRequest(21)).toEqual({ success: true })
    expect(store.incomingRequests.map(r => r.id)).toEqual([20])
    expect(store.friends.map(f => f.friend_id)).toEqual([103])
  })

  it('blockUser drops the friend at once, then reloads the blocks; requests stay', async () => {
    const store = seed()
    mocked(api.blockUserById).mockResolvedValue(ok())
    let finishReload!: (r: ChatApiResult) => void
    mocked(api.getBlockedUsers).mockReturnValue(new Promise((resolve) => { finishReload = resolve }))
    const pending = store.blockUser('100')
    await vi.waitFor(() => expect(api.getBlockedUsers).toHaveBeenCalled())
    expect(store.friends.map(f => f.friend_id)).toEqual(['101', 102])
    expect(store.incomingRequests.map(r => r.id)).toEqual([20, 21])
    finishReload(ok([{ blocked_user_id: 100 }]))
    expect(await pending).toEqual({ success: true })
    expect(store.getRelationshipStatus(100)).toBe('PENDING_RECEIVED')
    expect(store.isBlocked(100)).toBe(true)
  })

  const actions = [
    ['sendRequest', (s: Store) => s.sendRequest(106), api.sendFriendRequest, 'Ошибка отправки заявки:'],
    ['acceptRequest', (s: Store) => s.acceptRequest(20), api.acceptFriendRequest, 'Ошибка принятия заявки:'],
    ['rejectRequest', (s: Store) => s.rejectRequest(20), api.rejectFriendRequest, 'Ошибка отклонения заявки:'],
    ['removeFriend', (s: Store) => s.removeFriend(10), api.removeFriendship, 'Ошибка удаления друга:'],
    ['blockUser', (s: Store) => s.blockUser(100), api.blockUserById, 'Ошибка блокировки пользователя:'],
    ['unblockUser', (s: Store) => s.unblockUser(105), api.unblockUserById, 'Ошибка разблокировки:'],
  ] as const

  it.each(actions)('%s refused changes nothing and passes the service text on', async (_name, act, endpoint) => {
    const store = seed()
    const before = JSON.stringify(store.$state)
    mocked(endpoint).mockResolvedValueOnce(refused({ error: 'нельзя' }))
    expect(await act(store)).toEqual({ success: false, error: 'нельзя' })
    mocked(endpoint).mockResolvedValueOnce(refused({}))
    expect(await act(store)).toEqual({ success: false })
    expect(JSON.stringify(store.$state)).toBe(before)
    expect(api.getFriends).not.toHaveBeenCalled()
    expect(api.getBlockedUsers).not.toHaveBeenCalled()
  })

  it.each(actions)('%s turns a fault of its own into a result', async (_name, act, endpoint, consoleText) => {
    mocked(endpoint).mockRejectedValueOnce(new Error('broken'))
    expect(await act(seed())).toEqual({ success: false, error: 'broken' })
    expect(console.error).toHaveBeenCalledWith(consoleText, expect.any(Error))
  })

  it('leaves loading and error to the loads', async () => {
    const store = seed()
    store.$patch({ error: 'старая ошибка' })
    mocked(api.rejectFriendRequest).mockResolvedValue(refused({ error: 'нет' }))
    await store.rejectRequest(20)
    expect(store.error).toBe('старая ошибка')
    expect(store.loading).toBe(false)
  })
})

type Store = ReturnType<typeof useFriendsStore>

describe('persistence', () => {
  beforeEach(() => {
    // Plugins only run once the pinia is installed in an app.
    const pinia = createPinia()
    pinia.use(createPersistedState())
    createApp({}).use(pinia)
    setActivePinia(pinia)
  })

  const stored = () => JSON.parse(localStorage.getItem('friends-store')!)

  it('reads the four kept members back when first used', () => {
    localStorage.setItem('friends-store', JSON.stringify({
      friends: [{ friend_id: 1 }],
      incomingRequests: [{ id: 2, from_user: 3 }],
      outgoingRequests: [{ id: 4, to_user: 5 }],
      lastFetch: 99,
      blockedUsers: [{ userId: 6, blockedByMe: true }],
      error: 'stale',
      loading: true,
    }))
    localStorage.setItem('account-of:friends-store', '') // the visitor's copy: no token is held
    const store = useFriendsStore()
    expect(store.getRelationshipStatus('1')).toBe('FRIEND')
    expect(store.incomingRequestsCount).toBe(1)
    expect(store.hasSentRequest(5)).toBe(true)
    expect(store.lastFetch).toBe(99)
    expect(store.blockedUsers).toEqual([])
    expect(store.error).toBeNull()
    expect(store.loading).toBe(false)
  })

  it('writes the kept members after a change, and not the rest', async () => {
    mocked(api.getFriendRequests).mockResolvedValue(ok({ incoming: [{ id: 2, from_user: 3 }] }))
    mocked(api.getBlockedUsers).mockResolvedValue(ok([{ blocked_user_id: 4 }]))
    const store = useFriendsStore()
    await store.fetchFriendRequests()
    await store.fetchBlockedUsers()
    // Written at the end of the task.
    await vi.waitFor(() => expect(localStorage.getItem('friends-store')).toContain('"from_user":3'))
    expect(Object.keys(stored()).sort()).toEqual(['friends', 'incomingRequests', 'lastFetch', 'outgoingRequests'])
    expect(stored().incomingRequests).toEqual([{ id: 2, from_user: 3 }])
  })

  it('clearState empties memory and storage', () => {
    localStorage.setItem('friends-store', JSON.stringify({ friends: [{ friend_id: 1 }], incomingRequests: [{ id: 2 }], outgoingRequests: [{ id: 3 }], lastFetch: 7 }))
    const store = useFriendsStore()
    store.$patch({ blockedUsers: [normalizeBlockedUser({ blocked_user_id: 1 })], error: 'x', loading: true, failed: { friends: true } })
    store.clearState()
    expect(store.$state).toEqual({
      friends: [], incomingRequests: [], outgoingRequests: [], blockedUsers: [], loading: false, error: null, lastFetch: null,
      failed: { friends: false, requests: false, blocked: false },
    })
    expect(stored()).toEqual({ friends: [], incomingRequests: [], outgoingRequests: [], lastFetch: null })
  })

  it('a load still running at sign-out does not bring the old lists back', async () => {
    let answer!: (result: ChatApiResult) => void
    mocked(api.getFriends).mockReturnValue(new Promise<ChatApiResult>((resolve) => { answer = resolve }))
    mocked(api.getFriendRequests).mockRejectedValue(new Error('offline'))
    const store = useFriendsStore()
    const friends = store.fetchFriends()
    const requests = store.fetchFriendRequests()
    store.clearState()
    answer(ok([{ friend_id: 1 }]))
    await Promise.all([friends, requests])
    await nextTick()
    expect(store.friends).toEqual([])
    expect(store.error).toBeNull()
    expect(stored().friends).toEqual([])
    // Loads started after the sign-out apply as usual.
    mocked(api.getFriends).mockResolvedValue(ok([{ friend_id: 2 }]))
    await store.fetchFriends()
    expect(store.isFriend(2)).toBe(true)
  })

  it.each([
    ['sendRequest', api.sendFriendRequest, (store: ReturnType<typeof useFriendsStore>) => store.sendRequest(9), { id: 5, to_user: 9 }],
    ['acceptRequest', api.acceptFriendRequest, (store: ReturnType<typeof useFriendsStore>) => store.acceptRequest(2), {}],
    ['blockUser', api.blockUserById, (store: ReturnType<typeof useFriendsStore>) => store.blockUser(9), {}],
  ] as const)('%s answered after sign-out changes nothing of the next account', async (_name, call, act, data) => {
    let answer!: (result: ChatApiResult) => void
    mocked(call).mockReturnValue(new Promise<ChatApiResult>((resolve) => { answer = resolve }))
    mocked(api.getFriends).mockResolvedValue(ok([{ friend_id: 1 }]))
    mocked(api.getBlockedUsers).mockResolvedValue(ok([{ blocked_user_id: 9 }]))
    const store = useFriendsStore()
    const pending = act(store)
    store.clearState()
    store.$patch({ incomingRequests: [{ id: 2, from_user: 3 }] } as never)
    answer(ok(data))
    expect(await pending).toEqual({ success: true })
    await nextTick()
    expect([store.outgoingRequests, store.friends, store.blockedUsers]).toEqual([[], [], []])
    expect(store.incomingRequests).toEqual([{ id: 2, from_user: 3 }])
    expect(stored().outgoingRequests).toEqual([])
    expect(api.getFriends).not.toHaveBeenCalled()
  })

  it.each([
    ['not JSON', '{oops'],
    ['lists of the wrong shape', JSON.stringify({ friends: 'x', incomingRequests: 5, outgoingRequests: [null, 3] })],
  ])('a stored value that is %s does not stop the store', (_name, value) => {
    localStorage.setItem('friends-store', value)
    const store = useFriendsStore()
    expect(store.incomingRequestsCount).toBe(0)
    expect(store.getRelationshipStatus(1)).toBe('NONE')
  })

  it('a write the browser refuses is dropped and the store goes on', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new Error('QuotaExceededError') })
    mocked(api.getFriendRequests).mockResolvedValue(ok({ incoming: [{ id: 2, from_user: 3 }] }))
    const store = useFriendsStore()
    await store.fetchFriendRequests()
    expect(store.incomingRequestsCount).toBe(1)
    expect(store.error).toBeNull()
  })
})
