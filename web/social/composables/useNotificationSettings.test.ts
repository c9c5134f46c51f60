import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { effectScope, nextTick } from 'vue'
import { stubBackend, signIn, type StubBackend } from '#core/testing'
import { useNotificationSettings, LOAD_ERROR, READ_SLICE, SAVE_ERROR, type SettingsToast } from './useNotificationSettings'

const pref = (code: string, extra: Record<string, unknown> = {}) => ({ code, title: code, in_app: true, email: false, ...extra })
const settings = { channels: { email: { connected: true, address: 'p@n.ru' } }, preferences: [pref('b'), pref('a', { digest_mode: 'daily' })] }

let backend: StubBackend
let toasts: SettingsToast[]
let scope: ReturnType<typeof effectScope>
let panel: ReturnType<typeof useNotificationSettings>
const patches = () => backend.requests.filter(r => r.method === 'PATCH')
// Lets the watchers and the request's promises settle.
const settle = async () => { for (let i = 0; i < 5; i++) { await nextTick(); await vi.advanceTimersByTimeAsync(0) } }
// A change saved and held by the backend, then a second change made meanwhile;
// gives the held save's answer.
const changeWhileASaveRuns = async () => {
  let answer: () => void = () => {}
  backend.respond(req => new Promise((resolve) => { answer = () => resolve({ status: 200, body: req.body }) }))
  panel.preferences.value[0].email = true
  await settle()
  await vi.advanceTimersByTimeAsync(1000)
  expect(patches()).toHaveLength(1)
  panel.preferences.value[1].email = true
  await settle()
  return () => answer()
}

beforeEach(async () => {
  vi.useFakeTimers()
  backend = stubBackend()
  signIn('tok')
  vi.spyOn(console, 'error').mockImplementation(() => {})
  toasts = []
  scope = effectScope()
  panel = scope.run(() => useNotificationSettings(t => toasts.push(t)))!
  backend.respond(req => (req.method === 'GET' ? { status: 200, body: settings } : { status: 200, body: req.body }))
  await panel.loadNotificationSettings()
  await settle()
})
afterEach(() => {
  scope.stop()
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

describe('load', () => {
  it('sends the bearer token with credentials and keeps the list in the reply order', () => {
    expect(backend.requests[0]).toMatchObject({ method: 'GET', path: '/api/notifications/settings/', headers: { Authorization: 'Bearer tok' } })
    expect(backend.fetch.mock.calls[0][1]!.credentials).toBe('include')
    expect(panel.preferences.value.map(p => p.code)).toEqual(['b', 'a'])
    expect(panel.channels.value.email).toEqual({ connected: true, address: 'p@n.ru' })
    expect(patches()).toEqual([])
  })

  it('a failed load shows its text and keeps what was there', async () => {
    backend.reply(500)
    await panel.loadNotificationSettings()
    expect(panel.errorText.value).toBe(LOAD_ERROR)
    expect(panel.preferences.value).toHaveLength(2)
  })
})

// A reply longer than a slice is read over several of the page's tasks.
describe('a long list', () => {
  const many = (n: number, tag: string) => Array.from({ length: n }, (_, i) => pref(`${tag}${i}`))
  const long = READ_SLICE * 2 + 1
  // Runs the page's tasks until the promise settles: a timer set inside
  // another comes a millisecond on.
  const drained = async (work: Promise<unknown>) => {
    let done = false
    void work.then(() => { done = true })
    while (!done) await vi.advanceTimersByTimeAsync(1)
  }

  it('goes in whole and in order once read, still loading till then, and is no change of the user\'s', async () => {
    backend.respond(req => (req.method === 'GET' ? { status: 200, body: { preferences: many(long, 't') } } : { status: 200, body: req.body }))
    const loaded = panel.loadNotificationSettings()
    await vi.advanceTimersByTimeAsync(0)
    expect([panel.loading.value, panel.preferences.value.length]).toEqual([true, 2])
    await drained(loaded)
    expect([panel.loading.value, panel.preferences.value.length]).toEqual([false, long])
    expect([panel.preferences.value[0].code, panel.preferences.value.at(-1)!.code]).toEqual(['t0', `t${long - 1}`])
    await vi.advanceTimersByTimeAsync(3000)
    expect(patches()).toEqual([])
    panel.preferences.value.at(-1)!.email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    await settle()
    expect((patches()[0].body as unknown[]).length).toBe(long)
  })

  it('a load made while an earlier one is read: the later list stays', async () => {
    const lists = [many(long, 'old'), many(3, 'new')]
    backend.respond(() => ({ status: 200, body: { preferences: lists.shift() } }))
    const first = panel.loadNotificationSettings()
    await vi.advanceTimersByTimeAsync(0)
    await drained(panel.loadNotificationSettings())
    await drained(first)
    await settle()
    expect([panel.loading.value, panel.preferences.value.map(p => p.code)]).toEqual([false, ['new0', 'new1', 'new2']])
  })

  it.each([
    ['its list', { status: 200, body: { preferences: many(3, 'old') } }],
    ['a failure', { status: 500, body: {} }],
  ])('an earlier load answered after a later one with %s: the later list stays, no failure shown', async (_name, late) => {
    let answerFirst!: (reply: typeof late) => void
    const replies: unknown[] = [new Promise((resolve) => { answerFirst = resolve }), { status: 200, body: { preferences: many(3, 'new') } }]
    backend.respond(() => replies.shift() as never)
    const first = panel.loadNotificationSettings()
    await drained(panel.loadNotificationSettings())
    answerFirst(late)
    await drained(first)
    await settle()
    expect([panel.loading.value, panel.errorText.value, panel.preferences.value.map(p => p.code)]).toEqual([false, '', ['new0', 'new1', 'new2']])
  })

  it('leaving while it is read sets nothing', async () => {
    backend.respond(() => ({ status: 200, body: { preferences: many(long, 't') } }))
    const loaded = panel.loadNotificationSettings()
    await vi.advanceTimersByTimeAsync(0)
    panel.dispose()
    await drained(loaded)
    await settle()
    expect(panel.preferences.value).toHaveLength(2)
  })

  it('a change made while the stored list of a save is read stays and goes next', async () => {
    backend.respond(req => (req.method === 'GET' ? { status: 200, body: { preferences: many(long, 't') } } : { status: 200, body: req.body }))
    await drained(panel.loadNotificationSettings())
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    expect([patches().length, panel.saving.value]).toEqual([1, true])
    panel.preferences.value[1].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1100)
    await settle()
    expect([panel.preferences.value[0].email, panel.preferences.value[1].email]).toEqual([true, true])
    expect(patches()).toHaveLength(2)
    expect((patches()[1].body as Array<{ email: boolean }>).slice(0, 3).map(i => i.email)).toEqual([true, true, false])
  })

  it('a load asked for while the stored list of a save is read: the load\'s list stays', async () => {
    backend.respond(req => (req.method === 'GET' ? { status: 200, body: { preferences: many(long, 't') } } : { status: 200, body: req.body }))
    await drained(panel.loadNotificationSettings())
    backend.respond(req => (req.method === 'GET' ? { status: 200, body: { preferences: many(3, 'new') } } : { status: 200, body: req.body }))
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    await vi.advanceTimersByTimeAsync(0)
    expect([patches().length, panel.saving.value]).toEqual([1, true])
    await drained(panel.loadNotificationSettings())
    await settle()
    await vi.advanceTimersByTimeAsync(3000)
    await settle()
    expect([panel.saving.value, panel.preferences.value.map(p => p.code)]).toEqual([false, ['new0', 'new1', 'new2']])
  })
})

describe('save', () => {
  it('two changes 600 ms apart: one PATCH 1000 ms after the second, of the whole list in its order', async () => {
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(600)
    panel.preferences.value[1].digest_mode = 'weekly'
    await settle()
    await vi.advanceTimersByTimeAsync(990)
    expect(patches()).toEqual([])
    await vi.advanceTimersByTimeAsync(10)
    await settle()
    expect(patches()).toHaveLength(1)
    expect(patches()[0].path).toBe('/api/notifications/preferences/')
    expect(patches()[0].body).toEqual([
      { code: 'b', in_app: true, push_pwa: false, push_android: false, push_desktop: false, email: true, telegram: false, digest_mode: 'instant' },
      { code: 'a', in_app: true, push_pwa: false, push_android: false, push_desktop: false, email: false, telegram: false, digest_mode: 'weekly' },
    ])
    expect(toasts).toEqual([{ severity: 'success', summary: 'Сохранено', detail: 'Настройки уведомлений обновлены', life: 1800 }])
  })

  it('on and off again within a second sends nothing', async () => {
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(400)
    panel.preferences.value[0].email = false
    await settle()
    await vi.advanceTimersByTimeAsync(3000)
    expect(patches()).toEqual([])
  })

  it('the stored list of the reply replaces the list, values the server changed included', async () => {
    backend.respond(() => ({ status: 200, body: [pref('b', { email: true, telegram: true }), pref('a')] }))
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    await settle()
    expect(panel.preferences.value.map(p => [p.code, p.telegram, p.digest_mode])).toEqual([['b', true, 'instant'], ['a', false, 'instant']])
    await vi.advanceTimersByTimeAsync(3000)
    expect(patches()).toHaveLength(1)
  })

  it('a change made while a save runs goes in one more PATCH after it ends', async () => {
    const answer = await changeWhileASaveRuns()
    answer()
    await settle()
    expect(panel.preferences.value[1].email).toBe(true)
    await vi.advanceTimersByTimeAsync(1000)
    await settle()
    expect(patches()).toHaveLength(2)
    expect((patches()[1].body as Array<{ email: boolean }>).map(i => i.email)).toEqual([true, true])
    answer()
    await settle()
    await vi.advanceTimersByTimeAsync(3000)
    expect(patches()).toHaveLength(2)
  })

  // The server answers without a list: it holds what was sent, whatever the screen shows by then.
  it.each([
    ['another change', () => { panel.preferences.value[1].email = true }, [true, true]],
    ['the sent change undone', () => { panel.preferences.value[0].email = false }, [false, false]],
  ])('%s while a save runs goes in one more PATCH', async (_, meanwhile, second) => {
    let answer: () => void = () => {}
    backend.respond(() => new Promise((resolve) => { answer = () => resolve({ status: 200, body: { ok: true } }) }))
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    meanwhile()
    await settle()
    answer()
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    await settle()
    expect(patches()).toHaveLength(2)
    expect((patches()[1].body as Array<{ email: boolean }>).map(i => i.email)).toEqual(second)
  })

  it.each([
    [{ errors: [{}] }, 'unknown: тип — Ошибка обновления'],
    [{ detail: 'bad' }, SAVE_ERROR],
    [{ errors: [] }, SAVE_ERROR],
  ])('a rejection %o: its text in the block and the toast, the choice kept, no save by itself', async (body, line) => {
    backend.respond(() => ({ status: 400, body }))
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    await settle()
    expect(panel.errorText.value).toBe(line)
    expect(toasts.at(-1)).toEqual({ severity: 'error', summary: 'Не сохранилось', detail: line, life: 3500 })
    expect(panel.preferences.value[0].email).toBe(true)
    await vi.advanceTimersByTimeAsync(5000)
    expect(patches()).toHaveLength(1)
  })

  it('a reply that is not a list counts as saved', async () => {
    backend.respond(() => ({ status: 200, body: { ok: true } }))
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    await settle()
    expect([panel.preferences.value[0].email, panel.errorText.value, toasts.at(-1)?.summary]).toEqual([true, '', 'Сохранено'])
  })
})

// What was chosen is sent, not dropped with its timer, however the page goes:
// at once, the same PATCH, kept alive past a page load that follows.
describe('leaving the page', () => {
  const keptAlive = () => backend.fetch.mock.calls.filter(([, init]) => init?.method === 'PATCH').map(([, init]) => init?.keepalive === true)
  const emails = (n: number) => (patches()[n].body as Array<{ email: boolean }>).map(i => i.email)

  it.each([
    ['left', 500, () => panel.dispose()],
    ['left in the moment of the change', 0, () => panel.dispose()],
    ['unloaded', 500, () => { window.dispatchEvent(new Event('pagehide')) }],
  ])('%s with a change waiting for its timer: sent at once, once', async (_how, after, leave) => {
    panel.preferences.value[0].email = true
    if (after > 0) {
      await settle()
      await vi.advanceTimersByTimeAsync(after)
    }
    leave()
    await settle()
    expect(patches()).toHaveLength(1)
    expect(emails(0)).toEqual([true, false])
    expect(keptAlive()).toEqual([true])
    await vi.advanceTimersByTimeAsync(3000)
    panel.dispose()
    await settle()
    expect(patches()).toHaveLength(1)
  })

  it('leaving with nothing changed sends nothing', async () => {
    panel.dispose()
    await settle()
    expect(patches()).toEqual([])
  })

  it('left while a save runs: a change made meanwhile goes after it, at once; no toast for a page that is gone', async () => {
    const answer = await changeWhileASaveRuns()
    panel.dispose()
    answer()
    await settle()
    expect(patches()).toHaveLength(2)
    expect(emails(1)).toEqual([true, true])
    expect(keptAlive()).toEqual([false, true])
    answer()
    await settle()
    expect(toasts).toEqual([])
  })

  // Each PATCH held until the test answers it: its answer, or a failure.
  const holdEach = () => {
    const held: Array<(ok?: boolean) => void> = []
    backend.respond(req => new Promise((resolve) => {
      held.push((ok = true) => resolve(ok ? { status: 200, body: req.body } : { status: 500, body: {} }))
    }))
    return held
  }
  const unload = () => { window.dispatchEvent(new Event('pagehide')) }

  it.each([
    ['unloaded', () => unload()],
    ['left for another page, then unloaded', () => { panel.dispose(); unload() }],
  ])('a save out, then %s: what the player last saw goes at once, kept alive', async (_how, leave) => {
    const held = holdEach()
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    panel.preferences.value[1].email = true
    await settle()
    leave()
    await settle()
    expect(patches()).toHaveLength(2)
    expect(emails(1)).toEqual([true, true])
    expect(keptAlive()).toEqual([false, true])
    unload()
    await settle()
    expect(patches()).toHaveLength(2)
    held.forEach(answer => answer())
    await settle()
    await vi.advanceTimersByTimeAsync(3000)
    expect(patches()).toHaveLength(2)
  })

  // A page the browser keeps and shows again hears both answers.
  it.each([
    ['the earlier save answers first', [0, 1], true, 2],
    ['the earlier save answers last: the list goes once more', [1, 0], true, 3],
    ['the earlier save fails first', [0, 1], false, 2],
    ['the earlier save fails last', [1, 0], false, 2],
  ])('a save out, then unloaded and shown again: %s', async (_order, order, earlierOk, sends) => {
    const held = holdEach()
    panel.preferences.value[0].email = true
    await settle()
    await vi.advanceTimersByTimeAsync(1000)
    panel.preferences.value[1].email = true
    await settle()
    unload()
    await settle()
    for (const n of order) {
      held[n](n === 1 || earlierOk)
      await settle()
    }
    await vi.advanceTimersByTimeAsync(1000)
    await settle()
    held.slice(2).forEach(answer => answer())
    await settle()
    expect(patches()).toHaveLength(sends)
    expect(emails(sends - 1)).toEqual([true, true])
    expect([panel.preferences.value[0].email, panel.preferences.value[1].email]).toEqual([true, true])
    expect([panel.saving.value, panel.errorText.value]).toEqual([false, ''])
    expect(toasts.map(t => t.severity)).toEqual(Array(sends - 1).fill('success'))
    await vi.advanceTimersByTimeAsync(3000)
    expect(patches()).toHaveLength(sends)
  })

  it('a leaving save that fails is logged, not retried', async () => {
    backend.respond(() => ({ status: 500, body: {} }))
    panel.preferences.value[0].email = true
    await settle()
    panel.dispose()
    await settle()
    await vi.advanceTimersByTimeAsync(5000)
    expect(patches()).toHaveLength(1)
    expect(console.error).toHaveBeenCalledWith('Не удалось сохранить настройки уведомлений', expect.stringContaining('500'))
    expect(toasts).toEqual([])
  })
})
