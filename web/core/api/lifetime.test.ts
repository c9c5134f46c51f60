import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { apiRequest, latestOf, lifetime, pageLifetime, saveSeries, sessionLifetime } from '#core/api'
import { signIn, stubBackend, type StubBackend, type StubReply } from '#core/testing'
import { endSession } from '../utils/session'
import { useAuthStore } from '../stores/auth'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
})
afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

// Lets every queued continuation run, as the page's next turn would.
const settle = () => new Promise<void>(resolve => setTimeout(resolve, 0))

// The backend holds each answer until the test lets the oldest one of a path go.
function heldBackend() {
  const waiting: Array<{ path: string, resolve: (reply: StubReply) => void }> = []
  backend.respond(request => new Promise<StubReply>((resolve) => { waiting.push({ path: request.path, resolve }) }))
  return {
    answer(reply: StubReply = { status: 200, body: { n: 1 } }, path?: string) {
      const at = waiting.findIndex(w => path === undefined || w.path.endsWith(path))
      waiting.splice(at, 1)[0].resolve(reply)
    },
  }
}

// The promise's outcome so far: what it gave, or 'pending'.
function watchOutcome<T>(promise: Promise<T>) {
  const seen: { outcome: 'pending' | 'resolved' | 'rejected', value?: T } = { outcome: 'pending' }
  promise.then(value => Object.assign(seen, { outcome: 'resolved', value }), () => { seen.outcome = 'rejected' })
  return seen
}

describe('a page\'s lifetime', () => {
  it('a read of an ended scope is cancelled and its answer never delivered', async () => {
    const held = heldBackend()
    const scope = effectScope()
    const read = scope.run(() => pageLifetime().run(signal => apiRequest('game', 'public/7', { signal })))!
    const seen = watchOutcome(read)
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1))
    scope.stop()
    expect(backend.last().signal?.aborted).toBe(true)
    held.answer()
    await settle()
    expect(seen.outcome).toBe('pending')
  })

  it('delivers answers and failures while it lasts, and starts nothing once ended', async () => {
    const page = lifetime()
    backend.replyOnce(200, { n: 1 })
    await expect(page.run(signal => apiRequest('game', 'a/', { signal }))).resolves.toMatchObject({ ok: true, data: { n: 1 } })
    await expect(page.run(() => Promise.reject(new Error('no')))).rejects.toThrow('no')
    page.end()
    const start = vi.fn(async () => 1)
    const seen = watchOutcome(page.run(start))
    await settle()
    expect([start.mock.calls.length, seen.outcome]).toEqual([0, 'pending'])
  })

  it('a child ends with its parent, and its end hooks run once', async () => {
    const parent = lifetime()
    const child = parent.child()
    const hook = vi.fn()
    child.onEnd(hook)
    parent.end()
    parent.end()
    expect([child.ended, hook.mock.calls.length]).toEqual([true, 1])
    const late = vi.fn()
    child.onEnd(late)
    expect(late).toHaveBeenCalledTimes(1)
  })
})

describe('the session\'s lifetime', () => {
  it.each<[string, () => void]>([
    ['the session ends', () => endSession()],
    ['another account\'s token is held', () => useAuthStore().setToken('other')],
  ])('an account read started before %s never writes', async (_name, change) => {
    signIn('first')
    const held = heldBackend()
    const write = vi.fn()
    void sessionLifetime().run(signal => apiRequest('notifications', 'inbox/', { signal })).then(write)
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1))
    change()
    held.answer()
    await settle()
    expect(write).not.toHaveBeenCalled()
  })

  it('is cancelled at the end of the session and a new one serves the next', async () => {
    signIn('first')
    heldBackend()
    const before = sessionLifetime()
    void before.run(signal => apiRequest('account', 'user/', { signal }))
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1))
    endSession()
    expect([before.ended, backend.last().signal?.aborted]).toEqual([true, true])
    signIn('second')
    expect(sessionLifetime()).not.toBe(before)
    expect(sessionLifetime().ended).toBe(false)
  })
})

describe('the latest of a series of reads', () => {
  it('a newer read supersedes the older one, which is cancelled and dropped', async () => {
    const held = heldBackend()
    const reads = latestOf(lifetime())
    const older = watchOutcome(reads().run(signal => apiRequest('game', 'old/', { signal })))
    const newer = watchOutcome(reads().run(signal => apiRequest('game', 'new/', { signal })))
    await vi.waitFor(() => expect(backend.requests).toHaveLength(2))
    expect(backend.requests.map(r => r.signal?.aborted)).toEqual([true, false])
    held.answer({ status: 200, body: 'old' }, '/old/')
    held.answer({ status: 200, body: 'new' }, '/new/')
    await settle()
    expect(older.outcome).toBe('pending')
    expect(newer).toMatchObject({ outcome: 'resolved', value: { ok: true, data: 'new' } })
  })
})

describe('saves of one value', () => {
  // Each save's answer in the order they come: [which save, 'ok' | 'fail'];
  // what the page shows after the last answer, and whether it says a save failed.
  it.each<[string, Array<[number, 'ok' | 'fail']>, { value: string, failed: boolean }]>([
    ['in order, both saved', [[0, 'ok'], [1, 'ok']], { value: 'off', failed: false }],
    ['the older saved last', [[1, 'ok'], [0, 'ok']], { value: 'off', failed: false }],
    ['the latest failed', [[0, 'ok'], [1, 'fail']], { value: 'on', failed: true }],
    ['the latest failed at once, the older saved late', [[1, 'fail'], [0, 'ok']], { value: 'on', failed: true }],
    ['both failed', [[1, 'fail'], [0, 'fail']], { value: 'read', failed: true }],
    ['the older failed, the latest saved', [[0, 'fail'], [1, 'ok']], { value: 'off', failed: false }],
  ])('%s', async (_name, answers, shown) => {
    const series = saveSeries(lifetime(), 'read')
    const pending: Array<{ ok: () => void, fail: () => void }> = []
    const send = (value: string) => () => new Promise<string>((resolve, reject) => {
      pending.push({ ok: () => resolve(value), fail: () => reject(new Error('500')) })
    })
    let screen = { value: 'off', failed: false }
    const saves = ['on', 'off'].map(value => series.save(send(value)).then((after) => { if (after) screen = after }))
    expect(pending).toHaveLength(2) // both sent at once
    for (const [which, outcome] of answers) {
      pending[which][outcome]()
      await settle()
    }
    await Promise.all(saves)
    expect(screen).toEqual(shown)
  })

  it('a read stands until a save is accepted, and answers after the page ended change nothing', async () => {
    const page = lifetime()
    const series = saveSeries(page, false)
    series.read(true)
    expect(series.held).toBe(true)
    await series.save(async () => false)
    series.read(true)
    expect(series.held).toBe(false)
    let answer!: () => void
    const late = watchOutcome(series.save(() => new Promise<boolean>((resolve) => { answer = () => resolve(true) })))
    page.end()
    answer()
    await settle()
    expect(late.outcome).toBe('pending')
  })
})
