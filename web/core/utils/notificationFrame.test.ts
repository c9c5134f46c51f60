import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { signIn, stubBackend, type StubBackend } from '../testing'
import { DESKTOP_BRIDGE_GLOBAL } from './desktop/bridge'

const win = window as unknown as Record<string, unknown>
type FrameModule = typeof import('./notificationFrame')
type StoreModule = typeof import('../stores/notifications')

let backend: StubBackend
let frames: FrameModule
let stores: StoreModule
let toasts: Array<{ title: string, body: string }>
// Replies held until the test lets them go, so rounds overlap as on a slow backend.
let held: Array<() => void>

beforeEach(async () => {
  vi.resetModules()
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
  frames = await import('./notificationFrame')
  stores = await import('../stores/notifications')
  backend = stubBackend()
  signIn('tok')
  toasts = []
  held = []
  win[DESKTOP_BRIDGE_GLOBAL] = { invoke: vi.fn(async () => null), Channel: class {} }
  vi.stubGlobal('Notification', vi.fn(function (this: unknown, title: string, options: { body: string }) {
    toasts.push({ title, body: options.body })
  }))
  backend.respond(req => new Promise((resolve) => {
    held.push(() => resolve({ status: 200, body: req.query.unread ? { count: 7 } : { count: 1, results: [{ id: 1, is_read: false }] } }))
  }))
})
afterEach(() => {
  delete win[DESKTOP_BRIDGE_GLOBAL]
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

const frame = (n: number) => ({ type: 'notification', title: `Событие ${n}`, body: `Текст ${n}` })
const flush = () => vi.advanceTimersByTimeAsync(0)
// Lets every reply go until the handlers have all ended.
async function settle(handled: Promise<void>[]) {
  let done = false
  void Promise.all(handled).then(() => { done = true })
  while (!done) {
    held.splice(0).forEach(go => go())
    await flush()
  }
}

describe('a burst of live frames', () => {
  it.each([
    ['the inbox not loaded', false, 2, true],
    ['the inbox loaded', true, 4, true],
    // The first toast loads its module: the frames behind it start the reads.
    ['the toasts\' module still to load', true, 4, false],
  ])('500 frames with %s: two rounds of reads, three toasts and then one for the rest', async (_name, loaded, requests, ready) => {
    if (ready) await import('./desktop/notification')
    const store = stores.useNotificationsStore()
    store.initialized = loaded
    // The socket hands over one frame per task: reads begin while frames still come.
    const handled: Promise<void>[] = []
    for (let n = 1; n <= 500; n++) {
      handled.push(frames.handleNotificationFrame(frame(n)))
      if (n % 50 === 0) await flush()
    }
    await settle(handled)
    expect(backend.requests).toHaveLength(requests)
    expect(backend.requests.filter(r => r.query.unread === '1')).toHaveLength(2)
    expect(store.unreadCount).toBe(7)
    expect(toasts).toEqual([1, 2, 3].map(n => ({ title: `Событие ${n}`, body: `Текст ${n}` })))

    await vi.advanceTimersByTimeAsync(frames.BURST_WINDOW_MS)
    expect(toasts.slice(3)).toEqual([{ title: 'Норвалис', body: 'Ещё 497 уведомлений' }])
    // The next frame opens a new window of its own.
    void frames.handleNotificationFrame(frame(501))
    await flush()
    expect(toasts.at(-1)).toEqual({ title: 'Событие 501', body: 'Текст 501' })
  })

  it('a frame during a round is covered by one more round that starts after it; later frames join that one', async () => {
    await import('./desktop/notification')
    const store = stores.useNotificationsStore()
    const first = frames.handleNotificationFrame(frame(1))
    await flush()
    expect(backend.requests).toHaveLength(1)
    const second = frames.handleNotificationFrame(frame(2))
    const third = frames.handleNotificationFrame(frame(3))
    await flush()
    expect(backend.requests).toHaveLength(1)
    held.shift()!()
    await first
    await flush()
    expect(backend.requests).toHaveLength(2)
    held.shift()!()
    await Promise.all([second, third])
    expect(store.unreadCount).toBe(7)
    expect(backend.requests).toHaveLength(2)
  })

  it('outside the shell no toast is counted or shown', async () => {
    delete win[DESKTOP_BRIDGE_GLOBAL]
    const handled = Array.from({ length: 10 }, (_, i) => frames.handleNotificationFrame(frame(i)))
    await settle(handled)
    await vi.advanceTimersByTimeAsync(frames.BURST_WINDOW_MS)
    expect(toasts).toEqual([])
  })

  it('a sign-out drops the toasts still held', async () => {
    const { endSession } = await import('./session')
    const handled = Array.from({ length: 10 }, (_, i) => frames.handleNotificationFrame(frame(i)))
    await settle(handled)
    await endSession()
    await vi.advanceTimersByTimeAsync(frames.BURST_WINDOW_MS)
    expect(toasts).toHaveLength(3)
  })
})

it.each([
  [1, 'Ещё 1 уведомление'], [3, 'Ещё 3 уведомления'], [5, 'Ещё 5 уведомлений'], [11, 'Ещё 11 уведомлений'],
  [12, 'Ещё 12 уведомлений'], [21, 'Ещё 21 уведомление'], [22, 'Ещё 22 уведомления'], [111, 'Ещё 111 уведомлений'], [497, 'Ещё 497 уведомлений'],
])('the rest of a burst: %i reads %j', async (count, text) => {
  expect(frames.moreNotificationsText(count)).toBe(text)
})
