import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { mount } from '@vue/test-utils'
import { chatSocketUrl, useChatSocket } from './useChatSocket'

// A WebSocket the test opens, closes and feeds by hand.
class FakeSocket {
  static CONNECTING = 0
  static OPEN = 1
  static CLOSING = 2
  static CLOSED = 3
  static all: FakeSocket[] = []
  static failNext = 0
  readyState = FakeSocket.CONNECTING
  onopen: ((e: Event) => void) | null = null
  onmessage: ((e: { data: unknown }) => void) | null = null
  onerror: ((e: Event) => void) | null = null
  onclose: ((e: { code: number, reason: string }) => void) | null = null
  sent: unknown[] = []
  closed = false
  constructor(public url: string, public protocols?: unknown) {
    if (FakeSocket.failNext > 0) {
      FakeSocket.failNext -= 1
      throw new SyntaxError('bad address')
    }
    FakeSocket.all.push(this)
  }

  send(data: string) { this.sent.push(JSON.parse(data)) }
  close() { this.closed = true; this.readyState = FakeSocket.CLOSING }
  open() { this.readyState = FakeSocket.OPEN; this.onopen?.(new Event('open')) }
  refuse() { this.readyState = FakeSocket.CLOSED; this.onerror?.(new Event('error')); this.onclose?.({ code: 1006, reason: '' }) }
  receive(data: unknown) { this.onmessage?.({ data }) }
}

const last = () => FakeSocket.all.at(-1)!
let apiBase: unknown = 'http://api.test'
let logs: string[]
let errors: unknown[][]

beforeEach(() => {
  vi.useFakeTimers()
  FakeSocket.all = []
  FakeSocket.failNext = 0
  apiBase = 'http://api.test'
  vi.stubGlobal('WebSocket', FakeSocket)
  vi.stubGlobal('useRuntimeConfig', () => ({ public: { apiBase } }))
  logs = []
  errors = []
  vi.spyOn(console, 'log').mockImplementation((...args) => { logs.push(args.join(' ')) })
  vi.spyOn(console, 'error').mockImplementation((...args) => { errors.push(args) })
})
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('chatSocketUrl', () => {
  it.each([
    ['https://api.x/', 'wss://api.x/ws/chat/'],
    ['http://127.0.0.1:8765', 'ws://127.0.0.1:8765/ws/chat/'],
    ['https://api.x//', 'wss://api.x//ws/chat/'],
  ])('%s → %s', (base, url) => {
    apiBase = base
    expect(chatSocketUrl()).toBe(url)
    expect(errors).toEqual([])
  })

  it.each([
    ['https:', 'wss:'],
    ['http:', 'ws:'],
  ])('without apiBase a page on %s uses its own host with %s', (protocol, scheme) => {
    apiBase = undefined
    vi.stubGlobal('location', { protocol, host: 'hub.test:9000' })
    expect(chatSocketUrl()).toBe(`${scheme}//hub.test:9000/ws/chat/`)
    expect(errors).toHaveLength(1)
    expect(errors[0][0]).toBe('Не удалось получить адрес WebSocket из configs:')
    expect((errors[0][1] as Error).message).toBe('NUXT_PUBLIC_API_BASE не задан')
  })

  it('opens with no sub-protocol and no query', () => {
    useChatSocket().connect()
    expect(last().url).toBe('ws://api.test/ws/chat/')
    expect(last().protocols).toBeUndefined()
  })
})

// The seconds between each refused attempt and the next one, until none comes.
async function gaps(refusals: number) {
  const out: number[] = []
  for (let i = 0; i < refusals; i++) {
    const before = FakeSocket.all.length
    last().refuse()
    const start = Date.now()
    while (FakeSocket.all.length === before && Date.now() - start < 120_000) await vi.advanceTimersByTimeAsync(250)
    out.push(FakeSocket.all.length === before ? Infinity : (Date.now() - start) / 1000)
  }
  return out
}

describe('reconnecting', () => {
  it('after 2, 4, 8, 16 and 30 s, then gives up', async () => {
    const socket = useChatSocket()
    socket.connect()
    expect(await gaps(6)).toEqual([2, 4, 8, 16, 30, Infinity])
    expect(socket.reconnectAttempts.value).toBe(5)
    expect(socket.isConnected.value).toBe(false)
    expect(logs.filter(l => l.startsWith('🔄'))).toEqual([1, 2, 3, 4, 5].map(n =>
      `🔄 Переподключение через ${[2, 4, 8, 16, 30][n - 1]}с (попытка ${n}/5)`))
    expect(errors.filter(e => e[0] === '❌ Не удалось переподключиться к WebSocket')).toHaveLength(1)
    expect(vi.getTimerCount()).toBe(0)
  })

  it('a socket that opens at the third attempt and drops later starts again at 2 s', async () => {
    const socket = useChatSocket()
    socket.connect()
    expect(await gaps(2)).toEqual([2, 4])
    last().open()
    expect(logs).toContain('✅ WebSocket подключен')
    expect(socket.isConnected.value).toBe(true)
    expect(socket.reconnectAttempts.value).toBe(0)
    expect(await gaps(2)).toEqual([2, 4])
  })

  it('disconnect cancels a pending attempt, and no attempt follows the close it causes', async () => {
    const socket = useChatSocket()
    socket.connect()
    last().refuse()
    socket.disconnect()
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.all).toHaveLength(1)

    socket.connect()
    last().open()
    socket.disconnect()
    expect(last().closed).toBe(true)
    last().onclose?.({ code: 1005, reason: '' })
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.all).toHaveLength(2)
    expect(socket.isConnected.value).toBe(false)
  })

  it('the caller\'s unmount disconnects, and no attempt follows', async () => {
    let socket!: ReturnType<typeof useChatSocket>
    const wrapper = mount(defineComponent({ setup() { socket = useChatSocket(); return () => h('div') } }))
    socket.connect()
    last().refuse()
    wrapper.unmount()
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.all).toHaveLength(1)
  })

  it('a socket that cannot be made is logged and not retried', async () => {
    FakeSocket.failNext = 1
    const socket = useChatSocket()
    socket.connect()
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.all).toHaveLength(0)
    expect(errors[0][0]).toBe('Ошибка создания WebSocket:')
    expect(socket.isConnected.value).toBe(false)
  })

  it('reopen listeners hear every open after the first, not the first; a throwing one does not stop the next', async () => {
    const socket = useChatSocket()
    let heard = 0
    socket.onReopen(() => { throw new Error('listener broke') })
    const remove = socket.onReopen(() => { heard += 1 })
    socket.connect()
    last().open()
    expect(heard).toBe(0)
    expect(await gaps(1)).toEqual([2])
    last().open()
    expect(heard).toBe(1)
    expect(errors.some(e => e[0] === 'Ошибка в обработчике переподключения:')).toBe(true)
    remove()
    expect(await gaps(1)).toEqual([2])
    last().open()
    expect(heard).toBe(1)
  })

  it('events of a socket that is no longer current change nothing', async () => {
    const socket = useChatSocket()
    const seen: unknown[] = []
    socket.onMessage(frame => seen.push(frame))
    socket.connect()
    const old = last()
    socket.disconnect()
    socket.connect()
    old.open()
    old.receive('{"type":"x"}')
    expect(socket.isConnected.value).toBe(false)
    last().open()
    old.refuse()
    await vi.advanceTimersByTimeAsync(60_000)
    expect(socket.isConnected.value).toBe(true)
    expect(FakeSocket.all).toHaveLength(2)
    expect(seen).toEqual([])
  })
})

describe('frames', () => {
  it('a frame that is not JSON reaches no listener; a throwing listener does not stop the next', () => {
    const socket = useChatSocket()
    const seen: string[] = []
    socket.onMessage(() => { seen.push('first'); throw new Error('boom') })
    socket.onMessage(frame => seen.push(`second ${String(frame.type)}`))
    socket.connect()
    last().open()
    last().receive('{not json')
    expect(seen).toEqual([])
    expect(errors.map(e => e[0])).toEqual(['Ошибка парсинга сообщения:'])
    last().receive('{"type":"anything"}')
    expect(seen).toEqual(['first', 'second anything'])
    expect(errors.map(e => e[0])).toContain('Ошибка в обработчике сообщения:')
  })

  it('a remover removes its own listener (its first occurrence) once', () => {
    const socket = useChatSocket()
    const seen: string[] = []
    const a = () => seen.push('a')
    const removeA = socket.onMessage(a)
    socket.onMessage(() => seen.push('b'))
    socket.onMessage(a)
    socket.connect()
    last().open()
    removeA()
    removeA()
    last().receive('{}')
    expect(seen).toEqual(['b', 'a'])
  })
})

describe('sending', () => {
  it('the three frames with their defaults', () => {
    const socket = useChatSocket()
    socket.connect()
    last().open()
    expect(socket.sendChatMessage(7, null)).toBe(true)
    expect(socket.sendChatMessage(7, { content: 'hi', attachments: ['m1'] })).toBe(true)
    expect(socket.sendTyping(7)).toBe(true)
    expect(socket.sendTyping(7, false)).toBe(true)
    expect(socket.markAsRead('9')).toBe(true)
    expect(last().sent).toEqual([
      { type: 'chat_message', thread_id: 7, content: '', attachments: [] },
      { type: 'chat_message', thread_id: 7, content: 'hi', attachments: ['m1'] },
      { type: 'typing', thread_id: 7, is_typing: true },
      { type: 'typing', thread_id: 7, is_typing: false },
      { type: 'mark_read', message_id: '9' },
    ])
  })

  it.each([
    ['before connect', () => {}],
    ['while connecting', (s: ReturnType<typeof useChatSocket>) => s.connect()],
    ['while closing (still counted connected)', (s: ReturnType<typeof useChatSocket>) => {
      s.connect()
      last().open()
      last().readyState = FakeSocket.CLOSING
    }],
    ['after an error', (s: ReturnType<typeof useChatSocket>) => {
      s.connect()
      last().open()
      last().onerror?.(new Event('error'))
    }],
    ['after disconnect', (s: ReturnType<typeof useChatSocket>) => {
      s.connect()
      last().open()
      s.disconnect()
    }],
  ])('%s every send returns false and logs', (_, setUp) => {
    const socket = useChatSocket()
    setUp(socket)
    expect([socket.sendChatMessage(1), socket.sendTyping(1), socket.markAsRead(1), socket.sendMessage({ type: 'x' })])
      .toEqual([false, false, false, false])
    expect(errors.filter(e => e[0] === 'WebSocket не подключен')).toHaveLength(4)
    expect(FakeSocket.all.flatMap(s => s.sent)).toEqual([])
  })
})
