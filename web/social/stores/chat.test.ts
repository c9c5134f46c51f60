import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useChatStore } from './chat'
import { getThreads } from '../api/chat'

vi.mock('../api/chat', () => ({ getThreads: vi.fn() }))

const threadsReply = vi.mocked(getThreads)
// A staged reply of the threads call; its data is what the test hands it.
type Reply = Awaited<ReturnType<typeof getThreads>>
const ok = (data: unknown): Reply => ({ data: data as Reply['data'], status: 200, ok: true })
const refused = (data: unknown): Reply => ({ data: data as Reply['data'], status: 500, ok: false })

beforeEach(() => {
  setActivePinia(createPinia())
  vi.resetAllMocks()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

afterEach(() => vi.restoreAllMocks())

describe('totalUnread', () => {
  it.each([
    [[2, '3', null, undefined], 5],
    [['', 'x', {}, 4], 4],
    [[], 0],
  ])('counts %j as %i', (counts, total) => {
    const store = useChatStore()
    store.threads = counts.map((unread_count, id) => (unread_count === undefined ? { id } : { id, unread_count }))
    expect(store.totalUnread).toBe(total)
  })

  it('is 0 when the threads are not a list', () => {
    const store = useChatStore()
    store.$patch({ threads: 'broken' as never })
    expect(store.totalUnread).toBe(0)
  })
})

describe('upsertThread', () => {
  const seed = () => {
    const store = useChatStore()
    store.threads = [
      { id: '5', name: 'old', last_message: { id: 1, content: 'hi' }, unread_count: 3 },
      { id: 6, name: 'other' },
    ]
    return store
  }

  it('merges into the entry whose id has the same text, keeping fields the update lacks', () => {
    const store = seed()
    store.upsertThread({ id: 5, unread_count: 0 })
    expect(store.threads).toEqual([
      { id: 5, name: 'old', last_message: { id: 1, content: 'hi' }, unread_count: 0 },
      { id: 6, name: 'other' },
    ])
  })

  it('puts a new thread at the front', () => {
    const store = seed()
    store.upsertThread({ id: 7, name: 'new' })
    expect(store.threads.map(t => t.id)).toEqual([7, '5', 6])
  })

  it.each([null, undefined])('does nothing for %j', (thread) => {
    const store = seed()
    store.upsertThread(thread)
    expect(store.threads).toHaveLength(2)
  })
})

describe('updateThreadUnread', () => {
  it.each([
    ['a new count', 5, '2', 2],
    ['the same count as text', 5, '0', 0],
    ['an unreadable count', '5', 'many', 0],
  ])('%s', (_name, id, count, expected) => {
    const store = useChatStore()
    store.threads = [{ id: 5, unread_count: 0 }]
    store.updateThreadUnread(id, count)
    expect(store.threads[0].unread_count).toBe(expected)
  })

  it('leaves the list untouched when nothing changes or the id is unknown', () => {
    const store = useChatStore()
    const list = [{ id: 5, unread_count: 0 }]
    store.threads = list
    const before = store.threads
    store.updateThreadUnread(5, '0')
    store.updateThreadUnread(9, 4)
    expect(store.threads).toBe(before)
    expect(store.threads).toEqual([{ id: 5, unread_count: 0 }])
  })

  it('replaces a count held as text with the number', () => {
    const store = useChatStore()
    store.threads = [{ id: 5, unread_count: '0' }]
    store.updateThreadUnread(5, 0)
    expect(store.threads[0].unread_count).toBe(0)
  })
})

describe('fetchThreads', () => {
  it('loads once; an unforced call after success asks nothing, a forced one asks again', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(777)
    threadsReply.mockResolvedValue(ok([{ id: 1, unread_count: 2 }]))
    const store = useChatStore()
    await store.fetchThreads()
    expect(store.$state).toMatchObject({ initialized: true, loading: false, error: null, lastFetchedAt: 777 })
    expect(store.totalUnread).toBe(2)
    await store.fetchThreads()
    expect(threadsReply).toHaveBeenCalledTimes(1)
    await store.fetchThreads(true)
    expect(threadsReply).toHaveBeenCalledTimes(2)
  })

  it('a failed load keeps the threads and lets the next unforced call load again', async () => {
    const store = useChatStore()
    store.setThreads([{ id: 1, unread_count: 1 }])
    threadsReply.mockResolvedValueOnce(refused({ error: 'Нет доступа' }))
    await store.fetchThreads(true)
    expect(store.$state).toMatchObject({ initialized: false, loading: false, error: 'Нет доступа' })
    expect(store.threads).toEqual([{ id: 1, unread_count: 1 }])
    threadsReply.mockResolvedValueOnce(ok([]))
    await store.fetchThreads()
    expect(threadsReply).toHaveBeenCalledTimes(2)
    expect(store.threads).toEqual([])
  })

  it.each([{}, { error: '' }, null])('a failure without a service text (%j) gives the own text', async (data) => {
    threadsReply.mockResolvedValueOnce(refused(data))
    const store = useChatStore()
    await store.fetchThreads()
    expect(store.error).toBe('Не удалось загрузить беседы')
  })

  it.each([
    [new Error('boom'), 'boom'],
    [new Error(''), 'Ошибка при загрузке бесед'],
  ])('a fault of its own (%s) is logged and kept as the error', async (failure, text) => {
    threadsReply.mockRejectedValueOnce(failure)
    const store = useChatStore()
    await expect(store.fetchThreads()).resolves.toBeUndefined()
    expect(store.$state).toMatchObject({ error: text, initialized: false, loading: false })
    expect(console.error).toHaveBeenCalledWith('ChatStore fetchThreads error:', failure)
  })

  it('a forced call while a load runs returns at once without a second request', async () => {
    let finish!: (r: Reply) => void
    threadsReply.mockReturnValueOnce(new Promise((resolve) => { finish = resolve }))
    const store = useChatStore()
    const first = store.fetchThreads()
    expect(store.loading).toBe(true)
    await store.fetchThreads(true)
    expect(threadsReply).toHaveBeenCalledTimes(1)
    finish(ok([{ id: 3 }]))
    await first
    expect(store.threads).toEqual([{ id: 3 }])
  })

  it('a reply that is not a list gives an empty, loaded list', async () => {
    threadsReply.mockResolvedValueOnce(ok({ results: [{ id: 1 }] }))
    const store = useChatStore()
    await store.fetchThreads()
    expect(store.threads).toEqual([])
    expect(store.initialized).toBe(true)
  })

  it('copies the list it is given', async () => {
    const list = [{ id: 1 }]
    const store = useChatStore()
    store.setThreads(list)
    list.push({ id: 2 })
    expect(store.threads).toHaveLength(1)
  })
})

it('reset brings every member back to its start', async () => {
  threadsReply.mockResolvedValueOnce(ok([{ id: 1, unread_count: 4 }]))
  const store = useChatStore()
  await store.fetchThreads()
  store.$patch({ error: 'x' })
  store.reset()
  expect(store.$state).toEqual({ threads: [], loading: false, error: null, initialized: false, lastFetchedAt: null })
  expect(store.totalUnread).toBe(0)
})

describe('read marks made while a read of threads is out', () => {
  const seed = () => {
    const store = useChatStore()
    store.threads = [{ id: 1, unread_count: 4 }, { id: 2, unread_count: 3 }]
    return store
  }

  it.each([
    ['a thread read', (store: ReturnType<typeof useChatStore>, since: number) => store.upsertThread({ id: 1, unread_count: 4, name: 'x' }, since)],
    ['the list read', (store: ReturnType<typeof useChatStore>, since: number) => store.setThreads([{ id: 1, unread_count: 4 }, { id: 2, unread_count: 3 }], since)],
  ])('%s that left before the mark keeps the marked thread at 0 and the others as answered', (_, answer) => {
    const store = seed()
    const since = store.readStamp()
    store.updateThreadUnread(1, 0)
    answer(store, since)
    expect(store.threads.map(t => t.unread_count)).toEqual([0, 3])
    expect(store.totalUnread).toBe(3)
  })

  it('a read that left after the mark brings its count; so does one without a stamp', () => {
    const store = seed()
    store.updateThreadUnread(1, 0)
    store.upsertThread({ id: 1, unread_count: 2 }, store.readStamp())
    expect(store.threads[0].unread_count).toBe(2)
    const since = store.readStamp()
    store.updateThreadUnread('1', 0)
    store.upsertThread({ id: 1, unread_count: 5 })
    expect(store.threads[0].unread_count).toBe(5)
    store.upsertThread({ id: 1, unread_count: 5 }, since)
    expect(store.threads[0].unread_count).toBe(0)
  })

  it('a mark of a thread not yet listed holds for the list that brings it; a reset forgets the marks', async () => {
    const store = useChatStore()
    let answer!: (reply: Reply) => void
    threadsReply.mockReturnValueOnce(new Promise((resolve) => { answer = resolve }))
    const loading = store.fetchThreads()
    store.updateThreadUnread(9, 0)
    answer(ok([{ id: 9, unread_count: 7 }, { id: 10, unread_count: 1 }]))
    await loading
    expect(store.totalUnread).toBe(1)

    const since = store.readStamp()
    store.updateThreadUnread(10, 0)
    store.reset()
    store.setThreads([{ id: 10, unread_count: 1 }], since)
    expect(store.totalUnread).toBe(1)
  })
})
