import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { defineComponent, h, nextTick, watch } from 'vue'
import { mount } from '@vue/test-utils'
import { signIn, stubBackend, type StubBackend } from '#core/testing'
import { threadIdOf, useConversationView, type ConversationView } from './useConversationView'
import { KEPT_MESSAGES } from './useConversationMessages'
import { farFromEnd } from './useConversationPane'

class FakeSocket {
  static OPEN = 1
  static all: FakeSocket[] = []
  readyState = 0
  onopen: (() => void) | null = null
  onmessage: ((e: { data: string }) => void) | null = null
  onerror: (() => void) | null = null
  onclose: ((e: { code: number, reason: string }) => void) | null = null
  sent: unknown[] = []
  constructor(public url: string) { FakeSocket.all.push(this) }
  send(data: string) { this.sent.push(JSON.parse(data)) }
  close() { this.readyState = 3 }
  open() { this.readyState = 1; this.onopen?.() }
  receive(frame: unknown) { this.onmessage?.({ data: JSON.stringify(frame) }) }
}

let backend: StubBackend
const replace = vi.fn()

beforeEach(() => {
  FakeSocket.all = []
  replace.mockReset()
  vi.stubGlobal('WebSocket', FakeSocket)
  backend = stubBackend()
  signIn('tok', { user_id: 1, nickname: 'player' })
  vi.stubGlobal('useRouter', () => ({ currentRoute: { value: { path: '/user/messages/1' } }, replace }))
  vi.stubGlobal('getApiUrl', () => 'https://api.test')
  vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

function visit(param: unknown) {
  let view!: ConversationView
  const wrapper = mount(defineComponent({ setup() { view = useConversationView(param); return () => h('div') } }))
  return { wrapper, view: () => view }
}

const settle = async () => {
  for (let i = 0; i < 10; i++) await nextTick()
  await new Promise(r => setTimeout(r, 0))
}

describe('the thread id', () => {
  it.each([
    ['7', 7],
    [['8', '9'], 8],
    ['abc', null],
    ['0', null],
    ['', null],
    [undefined, null],
  ])('%o → %o', (param, id) => {
    expect(threadIdOf(param)).toBe(id)
  })

  it.each(['abc', '0'])('%s goes back to the list with no request', async (param) => {
    const { wrapper } = visit(param)
    await settle()
    expect(replace).toHaveBeenCalledWith('/user/messages')
    expect(backend.requests.filter(r => r.path.includes('/threads/'))).toEqual([])
    wrapper.unmount()
  })
})

it.each([
  [{ scrollHeight: 1000, scrollTop: 599, clientHeight: 200 }, true],
  [{ scrollHeight: 1000, scrollTop: 600, clientHeight: 200 }, false],
])('the scroll-down button at %o: %s', (pane, shown) => {
  expect(farFromEnd(pane)).toBe(shown)
})

describe('a visit', () => {
  beforeEach(() => {
    backend.respond((req) => {
      if (req.path.endsWith('/threads/1/')) return { status: 200, body: { id: 1, participants_info: [{ id: 1 }, { id: 42, nickname: 'Alpha' }] } }
      if (req.path.endsWith('/threads/1/messages/')) return { status: 200, body: [{ id: 5, sender: 42, timestamp: '2026-01-01T10:00:00Z' }] }
      return { status: 200, body: [] }
    })
  })

  it('left while loading opens no socket', async () => {
    const { wrapper } = visit('1')
    wrapper.unmount()
    await settle()
    expect(FakeSocket.all).toEqual([])
    expect(replace).not.toHaveBeenCalled()
  })

  it('connects after the loads; typing frames of another user are kept, one entry per user, own ignored', async () => {
    const { wrapper, view } = visit('1')
    await settle()
    expect(FakeSocket.all).toHaveLength(1)
    expect(view().otherParticipant.value?.nickname).toBe('Alpha')
    const socket = FakeSocket.all[0]
    socket.open()
    const typing = (user: unknown, isTyping = true) => socket.receive({ type: 'typing', thread_id: 1, user_id: user, user_nickname: 'Alpha', is_typing: isTyping })
    typing(42)
    typing('42')
    typing(1)
    expect(view().typingUsers.value).toEqual([{ id: 42, nickname: 'Alpha' }])
    typing(42, false)
    expect(view().typingUsers.value).toEqual([])
    wrapper.unmount()
    expect(socket.readyState).toBe(3)
  })

  it('a burst of live messages goes in at once: the newest kept, in order, and one read mark each once the stream pauses', async () => {
    const { wrapper, view } = visit('1')
    await settle()
    const socket = FakeSocket.all[0]
    socket.open()
    let redraws = 0
    // Redraws that put messages in; the read marks of the pause that follows
    // redraw the same list, maybe before the wait below looks.
    const ids = (list: readonly { id?: unknown }[] | undefined) => (list ?? []).map(m => m.id).join()
    watch(view().messages, (now, before) => { if (ids(now) !== ids(before)) redraws += 1 }, { flush: 'sync' })
    const at = (i: number) => new Date(Date.UTC(2026, 0, 2, 10, 0, 0, i)).toISOString()
    for (let i = 0; i < 120; i++) {
      socket.receive({ type: 'new_message', thread_id: 1, message_id: 100 + i, sender_id: 42, content: `m${i}`, message_type: 'TEXT', timestamp: at(i) })
    }
    const kept = Array.from({ length: KEPT_MESSAGES }, (_, i) => 100 + 120 - KEPT_MESSAGES + i)
    await vi.waitFor(() => expect(view().messages.value.map(m => m.id)).toEqual(kept), { timeout: 5000 })
    expect(redraws).toBe(1)
    const marks = () => socket.sent.filter((f): f is { type: string, message_id: number } => (f as { type?: string }).type === 'mark_read')
      .map(f => f.message_id).filter(id => id >= 100)
    await vi.waitFor(() => expect(marks()).toHaveLength(KEPT_MESSAGES), { timeout: 5000 })
    expect(marks().sort((a, b) => a - b)).toEqual(kept)
    wrapper.unmount()
  })
})
