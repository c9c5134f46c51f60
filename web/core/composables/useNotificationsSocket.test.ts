import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { DESKTOP_BRIDGE_GLOBAL } from '../utils/desktop/bridge'
import { stubBackend, type StubBackend } from '../testing'

// A WebSocket the test opens, closes and feeds by hand.
class FakeSocket {
  static all: FakeSocket[] = []
  static failNext = 0
  onopen: ((e: Event) => void) | null = null
  onmessage: ((e: { data: unknown }) => void) | null = null
  onerror: ((e: Event) => void) | null = null
  onclose: ((e: { code: number }) => void) | null = null
  closedWith: [number, string] | null = null
  constructor(public url: string) {
    if (FakeSocket.failNext > 0) {
      FakeSocket.failNext -= 1
      throw new SyntaxError(`The URL '${url}' is invalid.`)
    }
    FakeSocket.all.push(this)
  }

  close(code: number, reason: string) { this.closedWith = [code, reason] }
  open() { this.onopen?.(new Event('open')) }
  drop(code = 1006) { this.onclose?.({ code }) }
  send(data: unknown) { this.onmessage?.({ data }) }
}

const last = () => FakeSocket.all.at(-1)!
let backend: StubBackend
let apiBase = 'http://api.test'

async function load() {
  vi.resetModules()
  const { useAuthStore } = await import('../stores/auth')
  const { useNotificationsSocket } = await import('./useNotificationsSocket')
  const { notificationsPass } = await import('../utils/notificationsLive')
  const { useNotificationsStore } = await import('../stores/notifications')
  setActivePinia(createPinia())
  return { auth: useAuthStore(), socket: useNotificationsSocket(), notificationsPass, store: useNotificationsStore() }
}

beforeEach(() => {
  vi.useFakeTimers()
  FakeSocket.all = []
  FakeSocket.failNext = 0
  apiBase = 'http://api.test'
  vi.stubGlobal('WebSocket', FakeSocket)
  backend = stubBackend()
  vi.stubGlobal('useRuntimeConfig', () => ({ public: { apiBase } }))
  backend.reply(200, { count: 0 })
})
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
  delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_GLOBAL]
})

// How long the client waits after each of a run of failed attempts.
async function waits(socket: { status: () => { waiting: boolean } }, failures: number, fail: () => void) {
  const out: number[] = []
  for (let i = 0; i < failures; i++) {
    const before = FakeSocket.all.length
    fail()
    const start = Date.now()
    while (FakeSocket.all.length === before) await vi.advanceTimersByTimeAsync(500)
    out.push((Date.now() - start) / 1000)
  }
  return out
}

describe('the socket address', () => {
  it.each([
    ['http://api.test', 'a+b/c', 'ws://api.test/ws/notifications/?token=a%2Bb%2Fc'],
    ['https://api.test/', 't', 'wss://api.test/ws/notifications/?token=t'],
    ['https://api.test:8443', '%&=#', 'wss://api.test:8443/ws/notifications/?token=%25%26%3D%23'],
  ])('%s with token %s', async (base, token, url) => {
    apiBase = base
    const { auth, socket } = await load()
    auth.setToken(token)
    socket.connect()
    expect(last().url).toBe(url)
  })

  it('without an API origin or a token nothing opens and nothing is scheduled', async () => {
    apiBase = ''
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    auth.logout()
    apiBase = 'http://api.test'
    socket.connect()
    expect(FakeSocket.all).toEqual([])
    expect(socket.status().waiting).toBe(false)
    expect(vi.getTimerCount()).toBe(0)
  })
})

describe('reconnecting', () => {
  it('waits 2, 4, 8, 16, 32 s after consecutive failures, then 60 s each time', async () => {
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    expect(await waits(socket, 8, () => last().drop(1006))).toEqual([2, 4, 8, 16, 32, 60, 60, 60])
  })

  it('a successful open resets the next wait to 2 s; disconnect does not', async () => {
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    expect(await waits(socket, 3, () => last().drop())).toEqual([2, 4, 8])
    last().open()
    expect(await waits(socket, 2, () => last().drop())).toEqual([2, 4])
    socket.disconnect()
    socket.connect()
    expect(await waits(socket, 1, () => last().drop())).toEqual([8])
  })

  it('a socket that cannot be made is retried on the same schedule, and its error does not show the token', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const { auth, socket } = await load()
    auth.setToken('secret-token')
    FakeSocket.failNext = 2
    socket.connect()
    expect(FakeSocket.all.length).toBe(0)
    await vi.advanceTimersByTimeAsync(2000)
    expect(FakeSocket.all.length).toBe(0)
    await vi.advanceTimersByTimeAsync(4000)
    expect(FakeSocket.all.length).toBe(1)
    expect(error.mock.calls.map(c => c[0])).toEqual(['Notifications WS create failed', 'Notifications WS create failed'])
    expect(JSON.stringify(error.mock.calls)).not.toContain('secret-token')
  })

  it.each([
    [1000, false], [4401, false], [1006, true], [1011, true], [4000, true],
  ])('a close with %d reconnects: %s', async (code, again) => {
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    last().open()
    last().drop(code)
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.all.length).toBe(again ? 2 : 1)
  })

  it('a reconnect uses the token the store holds when it fires, and stops when there is none', async () => {
    const { auth, socket } = await load()
    auth.setToken('old')
    socket.connect()
    last().drop()
    auth.setToken('new')
    await vi.advanceTimersByTimeAsync(2000)
    expect(last().url).toContain('token=new')
    last().drop()
    auth.logout()
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.all.length).toBe(2)
    expect(vi.getTimerCount()).toBe(0)
  })
})

describe('connect and disconnect', () => {
  it('connect while a socket exists does nothing, and cancels a pending wait otherwise', async () => {
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    socket.connect()
    expect(FakeSocket.all.length).toBe(1)
    last().drop()
    expect(vi.getTimerCount()).toBe(1)
    socket.connect()
    expect([FakeSocket.all.length, vi.getTimerCount()]).toEqual([2, 0])
  })

  it('disconnect closes with 1000 "logout", cancels the wait, and the late close of that socket changes nothing', async () => {
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    const first = last()
    first.open()
    socket.disconnect()
    expect(first.closedWith).toEqual([1000, 'logout'])
    socket.connect()
    first.drop(1006) // the old socket's close arrives after the new one exists
    expect(socket.status()).toMatchObject({ open: true, waiting: false })
    last().drop()
    socket.disconnect()
    expect(vi.getTimerCount()).toBe(0)
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.all.length).toBe(2)
  })

  it('a close that throws is ignored', async () => {
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    last().close = () => { throw new Error('already closing') }
    expect(() => socket.disconnect()).not.toThrow()
    expect(socket.status().open).toBe(false)
  })
})

describe('frames', () => {
  // The toast facility is loaded on first use, which takes real time.
  beforeEach(() => { vi.useRealTimers() })
  const settle = () => new Promise(resolve => setTimeout(resolve, 30))
  const bridge = () => {
    const invoke = vi.fn(async () => null)
    ;(window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_GLOBAL] = { invoke, Channel: class {} }
    const toast = vi.fn()
    vi.stubGlobal('Notification', toast)
    return toast
  }
  const unreadReads = () => backend.requests.filter(r => r.query.page_size === '1').length

  it.each([
    ['{"type":"notification"}', [['Норвалис', { body: '' }]], 1],
    ['{"type":"notification","title":"Друг","body":"Заявка"}', [['Друг', { body: 'Заявка' }]], 1],
    ['{"type":"notification","title":"","body":7}', [['Норвалис', { body: '' }]], 1],
    ['{"type":"chat"}', [], 0],
    ['[{"type":"notification"}]', [], 0],
    ['42', [], 0],
    ['"notification"', [], 0],
    ['null', [], 0],
  ])('%s', async (text, toasts, reads) => {
    const toast = bridge()
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    last().send(text)
    // The toast facility loads on first use: wait for the expected toasts
    // rather than a fixed time, so a loaded machine neither fails the case
    // nor lets a late toast land in the next one.
    await vi.waitFor(() => expect(toast.mock.calls).toEqual(toasts), { timeout: 5000, interval: 10 })
    await settle()
    expect(toast.mock.calls).toEqual(toasts)
    await vi.waitFor(() => expect(unreadReads()).toBe(reads), { timeout: 5000, interval: 10 })
  })

  it('text that is not JSON is logged and the socket stays', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    last().send('not json {')
    expect(warn.mock.calls[0][0]).toBe('[notifications-ws] bad message')
    expect([socket.status().open, last().closedWith, backend.requests.length]).toEqual([true, null, 0])
  })

  it('outside the shell a frame shows no toast but reads the count', async () => {
    const toast = vi.fn()
    vi.stubGlobal('Notification', toast)
    const { auth, socket } = await load()
    auth.setToken('t')
    socket.connect()
    last().send('{"type":"notification"}')
    await settle()
    expect([toast.mock.calls.length, unreadReads()]).toEqual([0, 1])
  })

  it.each([
    [false, 20, null],
    [true, 7, 7],
    [true, 0, 20],
  ])('inbox loaded: %s, page size %d → page 1 read with %s', async (initialized, size, expected) => {
    const { auth, socket, store } = await load()
    auth.setToken('t')
    store.$patch({ initialized, inboxPageSize: size })
    socket.connect()
    last().send('{"type":"notification"}')
    await settle()
    const inboxReads = backend.requests.filter(r => r.path.endsWith('/inbox/') && r.query.page_size !== '1').map(r => r.query)
    expect(inboxReads).toEqual(expected === null ? [] : [{ page: '1', page_size: String(expected) }])
  })
})

describe('the live pass', () => {
  it('inside the shell registers the device before it connects; in a browser it only connects', async () => {
    for (const shell of [true, false]) {
      FakeSocket.all = []
      const order: string[] = []
      backend.respond((request) => { order.push(`${request.method} ${request.url}`); return { status: 200, body: {} } })
      vi.stubGlobal('WebSocket', class extends FakeSocket { constructor(url: string) { super(url); order.push('WS') } })
      if (shell) (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_GLOBAL] = { invoke: vi.fn(), Channel: class {} }
      else delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_GLOBAL]
      const { auth, notificationsPass } = await load()
      auth.setToken('t')
      await notificationsPass()
      expect(order).toEqual(shell ? ['POST http://api.test/api/notifications/devices/register/', 'WS'] : ['WS'])
    }
  })

  it('a failed registration is logged and the socket still opens', async () => {
    (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_GLOBAL] = { invoke: vi.fn(), Channel: class {} }
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    backend.reply(502)
    const { auth, notificationsPass } = await load()
    auth.setToken('t')
    await notificationsPass()
    expect(error.mock.calls[0][0]).toBe('Desktop device registration failed:')
    expect(FakeSocket.all.length).toBe(1)
  })

  it.each([
    ['another account signs in', 'a', 'b', [[1000, 'logout'], null], 'token=b'],
    ['the same token is set again', 'a', 'a', [null], 'token=a'],
    ['the session ends', 'a', null, [[1000, 'logout']], 'token=a'],
  ])('when %s', async (_name, before, after, closes, lastUrl) => {
    const { auth, notificationsPass } = await load()
    auth.setToken(before)
    await notificationsPass()
    last().open()
    auth.setToken(after)
    await notificationsPass(before)
    expect(FakeSocket.all.map(s => s.closedWith)).toEqual(closes)
    expect(last().url).toContain(lastUrl)
  })
})
