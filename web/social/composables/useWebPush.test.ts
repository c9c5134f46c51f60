import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { stubBackend, signIn, type StubBackend } from '#core/testing'
import { useWebPush } from './useWebPush'

// A browser with push: one service worker registration whose push manager
// holds at most one subscription.
function fakeBrowser({ permission = 'default', answer = 'granted', active = true, existing = false, subscribeThrows = false, unsubscribeRefuses = false } = {}) {
  const subscription = {
    toJSON: () => ({ endpoint: 'https://push.test/e/1', expirationTime: null, keys: { p256dh: 'P', auth: 'A' } }),
    unsubscribe: vi.fn(async () => {
      if (unsubscribeRefuses) throw new Error('refused')
      held = null
      return true
    }),
  }
  let held: typeof subscription | null = existing ? subscription : null
  const pushManager = {
    getSubscription: vi.fn(async () => held),
    subscribe: vi.fn(async () => {
      if (subscribeThrows) throw new Error('no')
      held = subscription
      return subscription
    }),
  }
  const notification = { permission, requestPermission: vi.fn(async () => answer) }
  vi.stubGlobal('Notification', notification)
  vi.stubGlobal('PushManager', class {})
  Object.defineProperty(navigator, 'serviceWorker', {
    configurable: true,
    value: { getRegistration: vi.fn(async () => ({ active: active ? {} : null, pushManager })) },
  })
  return { subscription, pushManager, notification }
}

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend({ settings: { vapidPublicKey: 'BPx-_w' } })
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  vi.unstubAllGlobals()
  Reflect.deleteProperty(navigator, 'serviceWorker')
})

const deviceRequests = () => backend.requests.filter(r => r.path.startsWith('/api/notifications/devices/'))

describe('subscribe', () => {
  it.each([
    ['an empty key', { key: '' }, 'unsupported'],
    ['no token', { signedIn: false }, 'not_authenticated'],
    ['a refused permission', { browser: { answer: 'denied' } }, 'permission_denied'],
    ['permission denied before', { browser: { permission: 'denied' } }, 'permission_denied'],
    ['no active worker', { browser: { active: false } }, 'no_service_worker'],
    ['a refused subscription', { browser: { subscribeThrows: true } }, 'subscribe_failed'],
  ])('%s ends with %s and sends nothing', async (_name, setup: { key?: string, signedIn?: boolean, browser?: object }, reason) => {
    if (setup.key !== undefined) backend = stubBackend({ settings: { vapidPublicKey: setup.key } })
    if (setup.signedIn !== false) signIn('tok')
    const browser = fakeBrowser(setup.browser)
    expect(await useWebPush().subscribe()).toEqual({ ok: false, reason })
    expect(deviceRequests()).toEqual([])
    expect(browser.notification.requestPermission.mock.calls.length).toBeLessThanOrEqual(1)
  })

  it('asks permission once, subscribes with the decoded key and registers the subscription as text', async () => {
    signIn('tok')
    const browser = fakeBrowser()
    backend.reply(200, { ok: true })
    const push = useWebPush()
    expect(push.supported()).toBe(true)
    expect(await push.isSubscribed()).toBe(false)
    expect(await push.subscribe()).toEqual({ ok: true })
    expect(browser.notification.requestPermission).toHaveBeenCalledTimes(1)
    const options = browser.pushManager.subscribe.mock.calls[0] as unknown as [{ userVisibleOnly: boolean, applicationServerKey: Uint8Array }]
    expect(options[0].userVisibleOnly).toBe(true)
    expect([...options[0].applicationServerKey]).toEqual([0x04, 0xfc, 0x7e, 0xff])
    expect(deviceRequests()).toHaveLength(1)
    const request = backend.last()
    expect(request).toMatchObject({ method: 'POST', path: '/api/notifications/devices/register/', headers: { Authorization: 'Bearer tok' } })
    expect(request.body).toEqual({
      provider: 'web',
      token: JSON.stringify(browser.subscription.toJSON()),
      platform: expect.any(String),
      device_label: expect.stringContaining(' on '),
    })
    expect(await push.isSubscribed()).toBe(true)
  })

  it('an existing subscription is registered again without a new one', async () => {
    signIn('tok')
    const browser = fakeBrowser({ permission: 'granted', existing: true })
    backend.reply(200, {})
    expect(await useWebPush().subscribe()).toEqual({ ok: true })
    expect(browser.pushManager.subscribe).not.toHaveBeenCalled()
    expect(browser.notification.requestPermission).not.toHaveBeenCalled()
    expect(deviceRequests()).toHaveLength(1)
  })

  it('a device the backend rejects is removed from the browser again', async () => {
    signIn('tok')
    const browser = fakeBrowser({ permission: 'granted' })
    backend.reply(400, { detail: 'bad' })
    expect(await useWebPush().subscribe()).toEqual({ ok: false, reason: 'register_failed' })
    expect(browser.subscription.unsubscribe).toHaveBeenCalledTimes(1)
    expect(console.error).toHaveBeenCalledWith('device register failed', expect.anything())
  })
})

describe('unsubscribe and the state readers', () => {
  it('no subscription: done, nothing sent', async () => {
    signIn('tok')
    fakeBrowser({ permission: 'granted' })
    expect(await useWebPush().unsubscribe()).toEqual({ ok: true })
    expect(backend.requests).toEqual([])
  })

  it('removes the subscription and sends the device removal with the same text', async () => {
    signIn('tok')
    const browser = fakeBrowser({ permission: 'granted', existing: true })
    backend.reply(500)
    expect(await useWebPush().unsubscribe()).toEqual({ ok: true })
    expect(browser.subscription.unsubscribe).toHaveBeenCalledTimes(1)
    expect(backend.last()).toMatchObject({ path: '/api/notifications/devices/unregister/', body: { provider: 'web', token: JSON.stringify(browser.subscription.toJSON()) } })
    expect(console.error).toHaveBeenCalledWith('device unregister failed', expect.anything())
  })

  it('a browser that keeps its subscription is reported, and the removal is still sent', async () => {
    signIn('tok')
    fakeBrowser({ permission: 'granted', existing: true, unsubscribeRefuses: true })
    backend.reply(200, {})
    expect(await useWebPush().unsubscribe()).toEqual({ ok: false, reason: 'unsubscribe_failed' })
    expect(deviceRequests()).toHaveLength(1)
  })

  it.each([
    ['no Notification interface', () => vi.stubGlobal('Notification', undefined), 'unsupported'],
    ['a granted permission', () => fakeBrowser({ permission: 'granted' }), 'granted'],
  ])('currentPermission with %s', (_name, setup, permission) => {
    setup()
    if (permission === 'unsupported') Reflect.deleteProperty(globalThis, 'Notification')
    expect(useWebPush().currentPermission()).toBe(permission)
  })
})
