import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { useNotificationsStore } from './notifications'
import { useAuthStore } from './auth'
import { stubBackend, type StubBackend } from '../testing'
import { endSession } from '../utils/session'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => vi.unstubAllGlobals())

const item = (id: number, is_read = false) => ({ id, title: `t${id}`, body: '', type_code: 'x', type_title: '', data: {}, is_read, created_at: '2026-01-01T00:00:00Z' })
const signIn = () => useAuthStore().setToken('tok')

describe('notifications store without a token', () => {
  it('sends nothing and answers at once', async () => {
    const s = useNotificationsStore()
    s.$patch({ unreadCount: 5, inbox: [item(1)] })
    expect(await s.fetchUnreadCount()).toBe(0)
    expect(await s.fetchInbox()).toEqual([])
    expect(await s.markAsRead(1)).toBe(false)
    expect(await s.markAllAsRead()).toBe(0)
    expect([s.unreadCount, s.inbox]).toEqual([0, []])
    expect(backend.fetch).not.toHaveBeenCalled()
  })
})

describe('fetchUnreadCount', () => {
  it('asks for one unread item with the bearer headers and credentials', async () => {
    signIn()
    backend.reply(200, { count: 3 })
    expect(await useNotificationsStore().fetchUnreadCount()).toBe(3)
    expect(backend.last()).toMatchObject({
      path: '/api/notifications/inbox/', method: 'GET', query: { unread: '1', page: '1', page_size: '1' },
      headers: { 'Content-Type': 'application/json', 'Authorization': 'Bearer tok' },
    })
    expect(backend.fetch).toHaveBeenCalledTimes(1)
    expect(backend.fetch.mock.lastCall![1]!.credentials).toBe('include')
  })

  it.each([
    [{ count: 4 }, 4], [{ count: '6' }, 6], [{}, 0], [{ count: 'many' }, 0], [null, 0],
  ])('reply %o → %d', async (reply, count) => {
    signIn()
    backend.reply(200, reply)
    expect(await useNotificationsStore().fetchUnreadCount()).toBe(count)
  })

  it('a failure keeps the count and stores the text', async () => {
    signIn()
    const s = useNotificationsStore()
    s.unreadCount = 2
    backend.reply(500)
    expect(await s.fetchUnreadCount()).toBe(2)
    expect([s.error, s.loadingUnread]).toEqual(['Не удалось загрузить количество уведомлений', false])
    expect(console.error).toHaveBeenCalledWith('Failed to fetch notifications unread count:', expect.any(Error))
  })
})

describe('fetchInbox', () => {
  it.each([
    ['defaults', {}, { page: '1', page_size: '20' }],
    ['an unread-only page', { page: 2, pageSize: 5, unreadOnly: true }, { page: '2', page_size: '5', unread: '1' }],
  ])('query with %s', async (_name, options, query) => {
    signIn()
    backend.reply(200, { count: 0, results: [] })
    await useNotificationsStore().fetchInbox(options)
    expect(backend.last().query).toEqual(query)
  })

  it('replaces, appends, and fills the page members from the reply or the request', async () => {
    signIn()
    const s = useNotificationsStore()
    backend.replyOnce(200, { count: 40, results: [item(1), item(2)], page: 1, page_size: 2 })
    await s.fetchInbox({ pageSize: 2 })
    backend.replyOnce(200, { results: [item(3)] })
    await s.fetchInbox({ page: 2, pageSize: 2, append: true })
    expect(s.inbox.map(n => n.id)).toEqual([1, 2, 3])
    expect([s.inboxTotal, s.inboxPage, s.inboxPageSize, s.initialized]).toEqual([3, 2, 2, true])
    expect(typeof s.lastFetchedAt).toBe('number')
    backend.replyOnce(200, { count: 1, results: 'oops' })
    await s.fetchInbox()
    expect([s.inbox, s.inboxTotal]).toEqual([[], 1])
  })

  it('overlapping requests: a page asked twice is listed once; a page that started before a replacement is dropped', async () => {
    signIn()
    const s = useNotificationsStore()
    const replies: Array<(reply: { status: number, body: unknown }) => void> = []
    backend.respond(() => new Promise(resolve => replies.push(resolve)))
    const page = (from: number) => ({ status: 200, body: { count: 6, results: [item(from), item(from + 1)], page: from === 1 ? 1 : 2, page_size: 2 } })

    const first = s.fetchInbox({ pageSize: 2 })
    replies.shift()!(page(1))
    await first
    const twice = [s.fetchInbox({ page: 2, pageSize: 2, append: true }), s.fetchInbox({ page: 2, pageSize: 2, append: true })]
    replies.shift()!(page(3))
    replies.shift()!(page(3))
    await Promise.all(twice)
    expect(s.inbox.map(n => n.id)).toEqual([1, 2, 3, 4])

    const more = s.fetchInbox({ page: 3, pageSize: 2, append: true })
    const poll = s.fetchInbox({ pageSize: 2, unreadOnly: true })
    replies.pop()!(page(1)) // the poll answers first
    await poll
    replies.shift()!(page(5))
    await more
    expect(s.inbox.map(n => n.id)).toEqual([1, 2])
    expect([s.inboxPage, s.inboxUnreadOnly]).toEqual([1, true])
  })

  it.each([
    ['a first page', { pageSize: 20 }, 20, 20],
    ['an appended page', { page: 2, pageSize: 20, append: true }, 23, 20],
  ])('a reply of 1,000 rows for %s keeps the page asked for, and its page size never grows past it', async (_name, options, length, size) => {
    signIn()
    const s = useNotificationsStore()
    s.inbox = [item(-1), item(-2), item(-3)]
    backend.reply(200, { count: 100_000, results: Array.from({ length: 1_000 }, (_, i) => item(i + 1)), page: 1, page_size: 100_000 })
    await s.fetchInbox(options)
    expect([s.inbox.length, s.inboxPageSize, s.inboxTotal]).toEqual([length, size, 100_000])
  })

  it.each([[5, 5], [0, 20], [-1, 20], ['x', 20], [21, 20]])('a reply page size of %j reads as %i for a page of 20', async (given, size) => {
    signIn()
    backend.reply(200, { count: 1, results: [item(1)], page: 1, page_size: given })
    const s = useNotificationsStore()
    await s.fetchInbox()
    expect(s.inboxPageSize).toBe(size)
  })

  it('a failure keeps the loaded items', async () => {
    signIn()
    const s = useNotificationsStore()
    s.inbox = [item(1)]
    backend.reply(500)
    expect((await s.fetchInbox()).map(n => n.id)).toEqual([1])
    expect([s.error, s.loadingInbox, s.initialized, s.inboxFailed]).toEqual(['Не удалось загрузить уведомления', false, false, true])
    backend.reply(200, { count: 0, results: [] })
    await s.fetchInbox()
    expect([s.inbox, s.inboxFailed]).toEqual([[], false])
  })
})

describe('read marks', () => {
  it.each([
    ['an unread loaded item', 1, '1', [true, 2]],
    ['the same id given as text', '1', '1', [true, 2]],
    ['an item already read', 2, '2', [true, 3]],
    ['an item that is not loaded', 9, '9', [true, 3]],
  ])('markAsRead of %s', async (_name, id, path, [read, count]) => {
    signIn()
    const s = useNotificationsStore()
    s.$patch({ unreadCount: 3, inbox: [item(1), item(2, true)] })
    backend.reply(200, {})
    expect(await s.markAsRead(id)).toBe(read)
    expect(backend.last().url).toBe(`https://api.test/api/notifications/inbox/${path}/read/`)
    expect(backend.last().method).toBe('POST')
    expect(s.unreadCount).toBe(count)
  })

  it('markAsRead never takes the count below 0, and a failure changes nothing', async () => {
    signIn()
    const s = useNotificationsStore()
    s.$patch({ unreadCount: 0, inbox: [item(1)] })
    backend.replyOnce(200, {})
    await s.markAsRead(1)
    expect(s.unreadCount).toBe(0)
    s.$patch({ unreadCount: 1, inbox: [item(2)] })
    backend.replyOnce(500)
    expect(await s.markAsRead(2)).toBe(false)
    expect([s.unreadCount, s.inbox[0].is_read]).toEqual([1, false])
    expect(await s.markAsRead('')).toBe(false)
  })

  it.each([
    [{ updated: 4 }, 4], [{}, 0], [{ updated: '2' }, 2],
  ])('markAllAsRead with %o', async (reply, updated) => {
    signIn()
    const s = useNotificationsStore()
    s.$patch({ unreadCount: 4, inbox: [item(1), item(2)] })
    backend.reply(200, reply)
    expect(await s.markAllAsRead()).toBe(updated)
    expect(backend.last().url).toBe('https://api.test/api/notifications/inbox/read-all/')
    expect([s.unreadCount, s.inbox.every(n => n.is_read)]).toEqual([0, true])
  })

  it('markAllAsRead that fails changes nothing', async () => {
    signIn()
    const s = useNotificationsStore()
    s.$patch({ unreadCount: 4, inbox: [item(1)] })
    backend.reply(500)
    expect(await s.markAllAsRead()).toBe(0)
    expect([s.unreadCount, s.inbox[0].is_read]).toEqual([4, false])
  })
})

it('reset brings every member back to its default, and a page still on its way is dropped', async () => {
  signIn()
  const s = useNotificationsStore()
  backend.reply(200, { count: 1, results: [item(1)], page: 3, page_size: 7, unread: true })
  await s.fetchInbox({ unreadOnly: true })
  s.unreadCount = 9
  s.error = 'x'
  s.inboxFailed = true
  let answer: (reply: { status: number, body: unknown }) => void = () => {}
  backend.respond(() => new Promise((resolve) => { answer = resolve }))
  const late = s.fetchInbox({ page: 4, append: true })
  s.reset()
  answer({ status: 200, body: { count: 1, results: [item(2)] } })
  await late
  expect(s.$state).toEqual({
    unreadCount: 0, inbox: [], inboxTotal: 0, inboxPage: 1, inboxPageSize: 20, loadingInbox: false,
    loadingUnread: false, initialized: false, error: null, lastFetchedAt: null, inboxUnreadOnly: false,
    inboxVersion: expect.any(Number), inboxFailed: false,
  })
})

describe('replies that come too late', () => {
  // Each request waits for the test, which answers them by their place in the order sent.
  function held() {
    const waiting: Array<(reply: { status: number, body: unknown }) => void> = []
    backend.respond(() => new Promise(resolve => waiting.push(resolve)))
    return {
      count: () => waiting.length,
      answer: (sent: number, body: unknown) => waiting[sent]({ status: 200, body }),
    }
  }
  const list = (ids: number[], count = 45) => ({ count, results: ids.map(id => item(id)), page: 1, page_size: 20 })

  it('a count or inbox read that started before the session ended never writes into the emptied store', async () => {
    signIn()
    const s = useNotificationsStore()
    backend.reply(200, list([1, 2]))
    await s.fetchInbox()
    const backendHeld = held()
    const count = s.fetchUnreadCount()
    const inbox = s.fetchInbox()
    const more = s.fetchInbox({ page: 2, append: true })
    await vi.waitFor(() => expect(backendHeld.count()).toBe(3))
    endSession()
    expect(backend.requests.slice(-3).map(r => r.signal?.aborted)).toEqual([true, true, true])
    await Promise.all([count, inbox, more])
    expect([s.unreadCount, s.inbox, s.initialized, s.loadingInbox, s.loadingUnread]).toEqual([0, [], false, false, false])
  })

  it('a read of a tab the player left is dropped; reads of the shown tab all count, the last to come setting the list', async () => {
    signIn()
    const s = useNotificationsStore()
    const backendHeld = held()
    const unread = s.fetchInbox({ unreadOnly: true })
    const poll = s.fetchInbox()
    const live = s.fetchInbox()
    await vi.waitFor(() => expect(backendHeld.count()).toBe(3))
    backendHeld.answer(2, list([1, 2])) // the live refresh answers first, the poll after it
    await live
    backendHeld.answer(1, list([3, 4]))
    backendHeld.answer(0, { ...list([5]), count: 15 })
    await Promise.all([poll, unread])
    expect([s.inbox.map(n => n.id), s.inboxUnreadOnly, s.loadingInbox]).toEqual([[3, 4], false, false])
    expect(backend.requests[0].signal?.aborted).toBe(true)
  })
})
