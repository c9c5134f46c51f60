import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { createSocket, nextReconnect, socketAddress, type ReconnectPolicy, type SocketOptions } from './socket'

// The two kinds of policy the client serves: one that never gives up but
// stops at its final codes, and one that gives up and treats every close alike.
const endless: ReconnectPolicy = { baseMs: 1000, capMs: 60_000, maxAttempts: Infinity, finalCloseCodes: [1000, 4401], retryFailedCreate: true }
const fiveTries: ReconnectPolicy = { baseMs: 1000, capMs: 30_000, maxAttempts: 5, finalCloseCodes: [], retryFailedCreate: false }
const drop = (closeCode: number) => ({ closeCode })

describe('nextReconnect', () => {
  it.each([
    ['endless', endless, 0, drop(1006), { attempt: 1, waitMs: 2000 }],
    ['endless', endless, 4, drop(1006), { attempt: 5, waitMs: 32_000 }],
    ['endless', endless, 5, drop(1011), { attempt: 6, waitMs: 60_000 }],
    ['endless', endless, 500, drop(4000), { attempt: 501, waitMs: 60_000 }],
    ['endless', endless, 3, drop(1000), 'stop'],
    ['endless', endless, 3, drop(4401), 'stop'],
    ['endless', endless, 0, 'create-failed', { attempt: 1, waitMs: 2000 }],
    ['five tries', fiveTries, 0, drop(1006), { attempt: 1, waitMs: 2000 }],
    ['five tries', fiveTries, 3, drop(1006), { attempt: 4, waitMs: 16_000 }],
    ['five tries', fiveTries, 4, drop(1006), { attempt: 5, waitMs: 30_000 }],
    ['five tries', fiveTries, 5, drop(1006), 'give-up'],
    ['five tries', fiveTries, 0, drop(1000), { attempt: 1, waitMs: 2000 }],
    ['five tries', fiveTries, 0, drop(4401), { attempt: 1, waitMs: 2000 }],
    ['five tries', fiveTries, 0, 'create-failed', 'stop'],
    ['five tries', fiveTries, 5, 'create-failed', 'stop'],
  ] as const)('%s, after %d reconnects, %o → %o', (_name, policy, attempts, cause, expected) => {
    expect(nextReconnect(policy, attempts, cause)).toEqual(expected)
  })
})

let apiBase = 'http://api.test'

describe('socketAddress', () => {
  beforeEach(() => { vi.stubGlobal('useRuntimeConfig', () => ({ public: { apiBase } })) })
  afterEach(() => { vi.unstubAllGlobals() })

  it.each([
    ['http://api.test', undefined, 'ws://api.test/ws/x/'],
    ['https://api.test/', undefined, 'wss://api.test/ws/x/'],
    ['https://api.test:8443', { token: 'a b/é', empty: null }, 'wss://api.test:8443/ws/x/?token=a%20b%2F%C3%A9'],
    ['', { token: 't' }, null],
  ])('%s with %o', (base, query, expected) => {
    apiBase = base
    expect(socketAddress('/ws/x/', query)).toBe(expected)
  })
})

// A WebSocket the test opens, closes and feeds by hand.
class FakeSocket {
  static OPEN = 1
  static all: FakeSocket[] = []
  static failNext = 0
  readyState = 0
  onopen: (() => void) | null = null
  onmessage: ((e: { data: unknown }) => void) | null = null
  onerror: ((e: Event) => void) | null = null
  onclose: ((e: { code: number }) => void) | null = null
  sent: unknown[] = []
  closedWith: unknown[] | null = null
  constructor(public url: string) {
    if (FakeSocket.failNext > 0) {
      FakeSocket.failNext -= 1
      throw new SyntaxError('bad address')
    }
    FakeSocket.all.push(this)
  }

  send(data: string) { this.sent.push(data) }
  close(...args: unknown[]) { this.closedWith = args; this.readyState = 2 }
  open() { this.readyState = FakeSocket.OPEN; this.onopen?.() }
  drop(code = 1006) { this.readyState = 3; this.onclose?.({ code }) }
  receive(data: unknown) { this.onmessage?.({ data }) }
}

const last = () => FakeSocket.all.at(-1)!
let events: string[]

// A client whose every hook writes one line to `events`.
function client(policy: ReconnectPolicy, extra: Partial<SocketOptions> = {}) {
  return createSocket({
    address: () => 'ws://api.test/ws/x/',
    policy,
    open: reopened => events.push(reopened ? 'reopen' : 'open'),
    frame: frame => events.push(`frame ${JSON.stringify(frame)}`),
    badFrame: () => events.push('bad frame'),
    error: () => events.push('error'),
    close: e => events.push(`close ${e.code}`),
    createFailed: () => events.push('create failed'),
    retry: (waitMs, attempt) => events.push(`retry ${attempt} in ${waitMs / 1000}`),
    giveUp: () => events.push('give up'),
    ...extra,
  })
}

describe('createSocket', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    FakeSocket.all = []
    FakeSocket.failNext = 0
    events = []
    vi.stubGlobal('WebSocket', FakeSocket)
  })
  afterEach(() => {
    vi.useRealTimers()
    vi.unstubAllGlobals()
  })

  it('tells its hooks each event in order; a reconnect after an open starts again at the first wait', async () => {
    const socket = client(endless)
    socket.connect()
    last().open()
    last().receive('{"type":"x"}')
    last().receive('not json {')
    last().onerror?.(new Event('error'))
    last().drop(1006)
    await vi.advanceTimersByTimeAsync(2000)
    last().open()
    last().drop(1011)
    expect(events).toEqual(['open', 'frame {"type":"x"}', 'bad frame', 'error', 'close 1006', 'retry 1 in 2', 'reopen', 'close 1011', 'retry 1 in 2'])
  })

  it('gives up once its attempts are spent; a later connect that fails gives up at once, an open resets the count', async () => {
    const socket = client(fiveTries)
    socket.connect()
    for (let i = 0; i < 6; i++) {
      last().drop()
      await vi.advanceTimersByTimeAsync(30_000)
    }
    expect(FakeSocket.all).toHaveLength(6)
    expect(events.filter(e => e.startsWith('retry') || e === 'give up')).toEqual(['retry 1 in 2', 'retry 2 in 4', 'retry 3 in 8', 'retry 4 in 16', 'retry 5 in 30', 'give up'])
    expect([socket.status(), vi.getTimerCount()]).toEqual([{ held: false, waiting: false, attempts: 5 }, 0])
    socket.connect()
    last().drop()
    expect(events.at(-1)).toBe('give up')
    socket.connect()
    last().open()
    last().drop()
    expect(events.at(-1)).toBe('retry 1 in 2')
  })

  it.each([
    [endless, ['create failed', 'retry 1 in 2'], 1],
    [fiveTries, ['create failed'], 0],
  ])('a socket that cannot be made: %o', async (policy, expected, timers) => {
    FakeSocket.failNext = 1
    client(policy).connect()
    expect([events, vi.getTimerCount()]).toEqual([expected, timers])
  })

  it('reads the address at each open; without one it opens and schedules nothing', async () => {
    let address: string | null = 'ws://api.test/a/'
    const socket = client(endless, { address: () => address })
    socket.connect()
    last().drop()
    address = 'ws://api.test/b/'
    await vi.advanceTimersByTimeAsync(2000)
    expect(FakeSocket.all.map(s => s.url)).toEqual(['ws://api.test/a/', 'ws://api.test/b/'])
    last().drop()
    address = null
    await vi.advanceTimersByTimeAsync(120_000)
    expect([FakeSocket.all.length, socket.status()]).toEqual([2, { held: false, waiting: false, attempts: 2 }])
  })

  it('connect does nothing while a socket is held, and while waiting opens at once', () => {
    const socket = client(endless)
    socket.connect()
    socket.connect()
    expect(FakeSocket.all).toHaveLength(1)
    last().drop()
    socket.connect()
    expect([FakeSocket.all.length, vi.getTimerCount()]).toEqual([2, 0])
  })

  it.each([
    [{ code: 1000, reason: 'logout' }, [1000, 'logout']],
    [undefined, []],
  ])('disconnect closes with %o, cancels the wait, and the let-go socket\'s late events change nothing', async (closeWith, args) => {
    const socket = client(endless, { closeWith })
    socket.connect()
    const first = last()
    first.open()
    socket.disconnect()
    expect(first.closedWith).toEqual(args)
    first.receive('{}')
    first.onerror?.(new Event('error'))
    first.drop(1006)
    await vi.advanceTimersByTimeAsync(120_000)
    expect([events, FakeSocket.all.length, vi.getTimerCount()]).toEqual([['open'], 1, 0])

    socket.connect()
    last().drop()
    socket.disconnect()
    expect(vi.getTimerCount()).toBe(0)
  })

  it('a close that throws is ignored and the socket let go', () => {
    const socket = client(endless)
    socket.connect()
    last().close = () => { throw new Error('already closing') }
    expect(() => socket.disconnect()).not.toThrow()
    expect(socket.status().held).toBe(false)
  })

  it('sends JSON text only on an open socket', () => {
    const socket = client(endless)
    expect(socket.send({ a: 1 })).toBe(false)
    socket.connect()
    expect(socket.send({ a: 2 })).toBe(false)
    last().open()
    expect(socket.send({ a: 3 })).toBe(true)
    last().readyState = 2
    expect(socket.send({ a: 4 })).toBe(false)
    expect(last().sent).toEqual(['{"a":3}'])
  })
})
