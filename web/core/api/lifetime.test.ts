import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createApp, defineComponent, effectScope, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView, type Router } from 'vue-router'
import { apiRequest, latestOf, lifetime, pageLifetime, saveSeries, sessionLifetime, type Lifetime } from '#core/api'
import { followMoves, leavePagesFor } from './lifetime'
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

// A router of three pages, run as the client runs it: the setting out first,
// then a guard that the test holds once armed, and the router's outcomes
// followed. The page on screen is /a, with its lifetime.
async function pageOnScreen() {
  const lifetimes: Lifetime[] = []
  const Page = defineComponent({ setup: () => { lifetimes.push(pageLifetime()); return () => h('p') } })
  const router = createRouter({
    history: createMemoryHistory(),
    routes: ['/a', '/b', '/c'].map(path => ({ path, component: Page })),
  })
  router.beforeEach(to => leavePagesFor(to))
  // The next navigation's guard waits for the test's answer.
  const guard: { armed: boolean, answer: (result: unknown) => void } = { armed: false, answer: () => {} }
  router.beforeEach(() => {
    if (!guard.armed) return
    guard.armed = false
    return new Promise((resolve, reject) => {
      guard.answer = result => (result instanceof Error ? reject(result) : resolve(result as undefined))
    })
  })
  followMoves(router)
  await router.push('/a')
  const app = createApp(RouterView)
  app.use(router)
  app.mount(document.createElement('div'))
  await vi.waitFor(() => expect(lifetimes).toHaveLength(1))
  return { router, guard, page: lifetimes[0], unmount: () => app.unmount() }
}

// A move that ends without an error, as a navigation's promise does.
const moving = (router: Router, to: string) => router.push(to).catch(() => {})

describe('a page\'s lifetime while a move that leaves it is under way', () => {
  // How the move from /a to /b ends, and what becomes of the page's outcomes.
  type Guard = { answer: (result: unknown) => void }
  it.each<[string, 'delivered' | 'dropped', (guard: Guard, router: Router) => Promise<unknown> | void]>([
    ['the move arrives', 'dropped', guard => guard.answer(undefined)],
    ['a click on the page\'s own address gives it up, before its guard answers', 'delivered', async (guard, router) => {
      await moving(router, '/a')
      guard.answer(undefined)
    }],
    ['the guard refuses it', 'delivered', guard => guard.answer(false)],
    ['the guard fails', 'delivered', guard => guard.answer(new Error('guard'))],
    ['the guard sends the player back to the page', 'delivered', guard => guard.answer('/a')],
    ['the guard sends the player on to another page', 'dropped', guard => guard.answer('/c')],
    ['a newer move sets out and arrives', 'dropped', async (guard, router) => {
      await moving(router, '/c')
      guard.answer(undefined)
    }],
  ])('%s: the outcomes are %s', async (_name, fate, end) => {
    const { router, guard, page, unmount } = await pageOnScreen()
    guard.armed = true
    const move = moving(router, '/b')
    await settle()

    // Work started meanwhile still starts; its outcomes wait, and nothing is cancelled.
    const answers: Array<() => void> = []
    const later = <T>(value: T) => new Promise<T>((resolve) => { answers.push(() => resolve(value)) })
    const child = latestOf(page)()
    const seen = {
      run: watchOutcome(page.run(() => later('run'))),
      keep: watchOutcome(page.keep(() => later('keep'))),
      child: watchOutcome(child.run(() => later('child'))),
    }
    expect(answers).toHaveLength(3)
    for (const answer of answers) answer()
    await settle()
    expect([seen.run.outcome, seen.keep.outcome, seen.child.outcome]).toEqual(['pending', 'pending', 'pending'])
    expect([page.ended, page.signal.aborted, child.signal.aborted]).toEqual([false, false, false])

    await end(guard, router)
    await move
    await settle()
    if (fate === 'delivered') {
      expect(router.currentRoute.value.path).toBe('/a')
      expect([seen.run.value, seen.keep.value, seen.child.value]).toEqual(['run', { kept: true, value: 'keep' }, 'child'])
      expect(page.ended).toBe(false)
    } else {
      expect(router.currentRoute.value.path).not.toBe('/a')
      expect([seen.run.outcome, seen.keep.value, seen.child.outcome]).toEqual(['pending', { kept: false }, 'pending'])
      expect([page.signal.aborted, child.signal.aborted]).toEqual([true, true])
    }
    unmount()
  })

  it('a move that shows the page again holds nothing', async () => {
    const { router, guard, page, unmount } = await pageOnScreen()
    guard.armed = true
    const move = moving(router, '/a?tab=2')
    await settle()
    await expect(page.run(async () => 'now')).resolves.toBe('now')
    guard.answer(undefined)
    await move
    expect(page.ended).toBe(false)
    unmount()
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
