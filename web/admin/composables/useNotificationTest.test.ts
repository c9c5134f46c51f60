import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { stubBackend, signIn, type StubBackend, type StubRequest } from '#core/testing'
import { useNotificationTest } from './useNotificationTest'

let backend: StubBackend
let held: Array<() => void> = []
const is = (request: StubRequest, path: string) => request.path === `/api/admin/notifications-test/${path}`
const sends = () => backend.requests.filter(r => is(r, 'send/'))

beforeEach(() => {
  backend = stubBackend()
  vi.stubGlobal('navigateTo', vi.fn(async () => {}))
  signIn('staff')
  held = []
  // Counts and sends wait for the test; the meta answers at once.
  backend.respond(async (request) => {
    if (is(request, 'meta/')) return { status: 200, body: { types: [], channels: [] } }
    await new Promise<void>((resolve) => { held.push(resolve) })
    return { status: 200, body: is(request, 'send/') ? { users_processed: 1 } : { count: 5, preview: [] } }
  })
})
afterEach(() => { vi.unstubAllGlobals() })

const releaseAll = async () => {
  for (const release of held.splice(0)) release()
  await vi.waitFor(() => expect(backend.requests.length).toBeGreaterThan(0))
  await new Promise(resolve => setTimeout(resolve, 0))
}

describe('the audience preview', () => {
  it.each([
    ['the audience', (s: ReturnType<typeof useNotificationTest>) => { s.form.audience = 'specific' }],
    ['the users text', (s: ReturnType<typeof useNotificationTest>) => { s.form.user_query = 'ivan' }],
    ['the audience, and back', (s: ReturnType<typeof useNotificationTest>) => { s.form.audience = 'specific'; s.form.audience = 'all' }],
  ])('a count that comes back after %s changed is dropped', async (_, change) => {
    const state = useNotificationTest()
    state.form.audience = 'all'
    const counting = state.count()
    await vi.waitFor(() => expect(held).toHaveLength(1))
    change(state)
    await releaseAll()
    await counting
    expect([state.preview.value, state.counting.value]).toEqual([null, false])
  })

  it('a change removes the shown preview and unticks the confirmation', async () => {
    const state = useNotificationTest()
    state.form.audience = 'all'
    state.form.confirm_all_users = true
    const counting = state.count()
    await vi.waitFor(() => expect(held).toHaveLength(1))
    await releaseAll()
    await counting
    expect(state.preview.value?.count).toBe(5)
    state.form.audience = 'specific'
    expect([state.preview.value, state.form.confirm_all_users]).toEqual([null, false])
  })
})

describe('sending', () => {
  it('a second press while the send is out sends nothing', async () => {
    const state = useNotificationTest()
    const first = state.send()
    const second = state.send()
    await vi.waitFor(() => expect(held).toHaveLength(1))
    await releaseAll()
    await Promise.all([first, second])
    expect(sends()).toHaveLength(1)
    expect(state.result.value).toEqual({ users_processed: 1 })
  })

  it('a send to all carries the tick, then needs a new one; the rest of the form stays', async () => {
    const state = useNotificationTest()
    state.form.audience = 'specific'
    state.form.user_query = ' 42, ivan '
    state.form.audience = 'all'
    state.form.confirm_all_users = true
    await nextTick()
    expect(state.blocked.value).toBe(false)
    const sending = state.send()
    await vi.waitFor(() => expect(held).toHaveLength(1))
    await releaseAll()
    await sending
    expect(Object.entries(sends()[0]!.body as object)).toEqual([
      ['type_code', 'friend_request_new'], ['channels', ['in_app']], ['title', 'Тест уведомления'],
      ['body', 'Это тестовая нотификация из админки.'], ['audience', 'all'], ['user_query', ' 42, ivan '], ['confirm_all_users', true],
    ])
    expect([state.form.confirm_all_users, state.blocked.value, state.form.audience, state.form.user_query]).toEqual([false, true, 'all', ' 42, ivan '])
    await state.send()
    expect(sends()).toHaveLength(1)
  })
})
