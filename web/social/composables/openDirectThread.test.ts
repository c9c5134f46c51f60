import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { ChatApiResult, RelationshipStatus } from '../types/chat'
import { createDirectThreadOpener, DIRECT_THREAD_TEXTS as T, type DirectThreadCaller } from './openDirectThread'
import { findDirectThreadId, normalizeUserId, threadIncludesUser } from '../utils/directThread'

vi.mock('../api/chat', () => ({ getThreads: vi.fn(), createThread: vi.fn() }))

const ok = (data: unknown): ChatApiResult => ({ data, status: 200, ok: true })
const refused = (data: unknown, status = 400): ChatApiResult => ({ data, status, ok: false })

describe('finding the direct conversation', () => {
  it.each([
    ['42', 42], [42, 42], ['abc', 'abc'], ['', ''], [' ', ' '], [null, undefined], [undefined, undefined], ['4.5', 4.5],
  ])('normalizeUserId(%j) is %j', (id, expected) => {
    expect(normalizeUserId(id)).toStrictEqual(expected)
  })

  it.each([
    ['in participants', { participants: [7, '42'] }, 42, true],
    ['only in participants_info, id as text', { participants_info: [{ id: '42' }] }, 42, true],
    ['only in participant_ids', { participant_ids: [42] }, 42, false],
    ['participants not a list', { participants: '42', participants_info: { id: 42 } }, 42, false],
    ['no wanted id', { participants: [42] }, undefined, false],
    ['no thread', null, 42, false],
  ])('%s: %s', (_name, thread, wanted, found) => {
    expect(threadIncludesUser(thread, wanted)).toBe(found)
  })

  it('takes the first DIRECT conversation that includes the user; groups never count', () => {
    const threads = [
      { id: 1, thread_type: 'GROUP', participants: [42] },
      { id: 3, thread_type: 'DIRECT', participant_ids: [42] },
      { id: 4, thread_type: 'DIRECT', participants_info: [{ id: '42' }] },
      { id: 5, thread_type: 'DIRECT', participants: [42] },
    ]
    expect(findDirectThreadId(threads, 42)).toBe(4)
    expect(findDirectThreadId(threads.slice(0, 2), 42)).toBeNull()
    expect(findDirectThreadId({ results: threads }, 42)).toBeNull()
    // The first match decides: without an id it counts as not found.
    expect(findDirectThreadId([{ thread_type: 'DIRECT', participants: [42] }, ...threads], 42)).toBeNull()
  })
})

describe('openDirectThread', () => {
  let effects: {
    getThreads: ReturnType<typeof vi.fn>
    createThread: ReturnType<typeof vi.fn>
    navigate: ReturnType<typeof vi.fn>
    alert: ReturnType<typeof vi.fn>
  }
  let viewer: { signedIn: boolean, ownId: unknown, relationship: RelationshipStatus }

  const opener = (caller: DirectThreadCaller = 'friends') => createDirectThreadOpener(caller, {
    signedIn: () => viewer.signedIn,
    ownId: () => viewer.ownId,
    relationship: () => viewer.relationship,
  }, effects)

  beforeEach(() => {
    effects = {
      getThreads: vi.fn(async () => ok([])),
      createThread: vi.fn(async () => ok({ id: 77 })),
      navigate: vi.fn(async () => {}),
      alert: vi.fn(),
    }
    viewer = { signedIn: true, ownId: 1, relationship: 'FRIEND' }
    vi.spyOn(console, 'error').mockImplementation(() => {})
  })
  afterEach(() => vi.restoreAllMocks())

  it('opens a found DIRECT conversation without creating one', async () => {
    effects.getThreads.mockResolvedValueOnce(ok([{ id: 9, thread_type: 'DIRECT', participants_info: [{ id: '42' }] }]))
    await opener().openDirectThread(42)
    expect(effects.createThread).not.toHaveBeenCalled()
    expect(effects.navigate).toHaveBeenCalledWith('/user/messages/9')
  })

  it.each([
    ['an empty list', async () => ok([])],
    ['a refused list', async () => refused({ error: 'x' }, 500)],
    ['a list request that throws', async () => { throw new Error('boom') }],
  ])('after %s it creates {DIRECT, [wanted]} with no name and opens the new one', async (_name, list) => {
    effects.getThreads.mockImplementationOnce(list)
    await opener().openDirectThread('42')
    expect(effects.createThread).toHaveBeenCalledWith({ thread_type: 'DIRECT', participant_ids: [42] })
    expect(effects.navigate).toHaveBeenCalledWith('/user/messages/77')
    expect(effects.alert).not.toHaveBeenCalled()
  })

  it.each([
    ['found by the second look-up: opened, no alert', [{ id: 5, thread_type: 'DIRECT', participants: [42] }], { error: 'Нельзя' }, null],
    ['not found: the service\'s error', [], { error: 'Нельзя' }, 'Нельзя'],
    ['not found, no error: the own text', [], {}, T.notCreated],
  ])('creation refused, %s', async (_name, second, body, alerted) => {
    effects.getThreads.mockResolvedValueOnce(ok([])).mockResolvedValueOnce(ok(second))
    effects.createThread.mockResolvedValueOnce(refused(body))
    await opener().openDirectThread(42)
    expect(effects.getThreads).toHaveBeenCalledTimes(2)
    if (alerted) {
      expect(effects.alert).toHaveBeenCalledWith(alerted)
      expect(effects.navigate).not.toHaveBeenCalled()
      expect(console.error).toHaveBeenCalledWith('Ошибка открытия сообщений:', expect.any(Error))
    } else {
      expect(effects.alert).not.toHaveBeenCalled()
      expect(effects.navigate).toHaveBeenCalledWith('/user/messages/5')
    }
  })

  it.each([
    [{ error: 'X' }, 'X'],
    [{}, T.restricted],
  ])('a 403 on creation %j alerts %j at once: no second look-up, no move', async (body, alerted) => {
    effects.createThread.mockResolvedValueOnce(refused(body, 403))
    await opener().openDirectThread(42)
    expect(effects.alert).toHaveBeenCalledWith(alerted)
    expect(effects.getThreads).toHaveBeenCalledTimes(1)
    expect(effects.navigate).not.toHaveBeenCalled()
  })

  it.each([[{}], [null], [{ id: null }]])('created as %j without an id: try later, no move', async (reply) => {
    effects.createThread.mockResolvedValueOnce(ok(reply))
    await opener().openDirectThread(42)
    expect(effects.alert).toHaveBeenCalledWith(T.tryLater)
    expect(effects.navigate).not.toHaveBeenCalled()
  })

  it('a failing move is alerted with its message, and the mark is cleared', async () => {
    effects.navigate.mockRejectedValueOnce(new Error('no route'))
    const o = opener()
    await o.openDirectThread(42)
    expect(effects.alert).toHaveBeenCalledWith('no route')
    expect(o.pending.value).toBeNull()
  })

  it('friends page: a missing id alerts; the pending friend is ignored, another starts beside it', async () => {
    const o = opener('friends')
    await o.openDirectThread(undefined)
    expect(effects.alert).toHaveBeenCalledWith(T.noFriendId)

    let release!: (r: ChatApiResult) => void
    effects.getThreads.mockImplementationOnce(() => new Promise((resolve) => { release = resolve }))
    const first = o.openDirectThread(42)
    expect(o.isPending('42')).toBe(true)
    expect(o.isPending(43)).toBe(false)
    await o.openDirectThread(42)
    expect(effects.getThreads).toHaveBeenCalledTimes(1)
    await o.openDirectThread(43)
    expect(effects.getThreads).toHaveBeenCalledTimes(2)
    release(ok([]))
    await first
    expect(o.pending.value).toBeNull()
    // A row without an id: its button is disabled whenever nothing runs.
    expect(o.isPending(undefined)).toBe(true)
  })

  it.each([
    ['signed out', { signedIn: false }, 42, { navigate: '/account/auth' }],
    ['blocked by them', { relationship: 'BLOCKED_BY_THEM' }, 42, { alert: T.restricted }],
    ['signed out and blocked: the sign-in comes first', { signedIn: false, relationship: 'BLOCKED_BY_THEM' }, 42, { navigate: '/account/auth' }],
    ['no id', {}, undefined, { alert: T.noGamerId }],
    ['own page', { ownId: '42' }, 42, { navigate: '/user/messages' }],
  ] as const)('gamer page, %s: only that', async (_name, change, id, outcome) => {
    Object.assign(viewer, change)
    await opener('gamer').openDirectThread(id)
    expect(effects.getThreads).not.toHaveBeenCalled()
    if ('navigate' in outcome) expect(effects.navigate).toHaveBeenCalledWith(outcome.navigate)
    else expect(effects.navigate).not.toHaveBeenCalled()
    if ('alert' in outcome) expect(effects.alert).toHaveBeenCalledWith(outcome.alert)
    else expect(effects.alert).not.toHaveBeenCalled()
  })

  it('gamer page: a press while any opening runs is ignored', async () => {
    const o = opener('gamer')
    let release!: (r: ChatApiResult) => void
    effects.getThreads.mockImplementationOnce(() => new Promise((resolve) => { release = resolve }))
    const first = o.openDirectThread(42)
    expect(o.opening.value).toBe(true)
    await o.openDirectThread(43)
    expect(effects.getThreads).toHaveBeenCalledTimes(1)
    release(ok([{ id: 3, thread_type: 'DIRECT', participants: [42] }]))
    await first
    expect(o.opening.value).toBe(false)
    expect(effects.navigate).toHaveBeenCalledWith('/user/messages/3')
  })
})
