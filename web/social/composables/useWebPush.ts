// Browser push for this browser: subscribe with the server's key and record
// the subscription as a device of provider "web", or remove both again.
import { useAuthStore } from '#core/stores/auth'
import { registerDevice, unregisterDevice } from '#core/api/notifications'
import { runtimeSetting } from '#core/utils/configs'
import type { WebPushResult } from '../types/notificationSettings'
import { decodeServerKey, pushDeviceLabel, pushPlatformLabel } from '../utils/webPush'

export const PUSH_PROVIDER = 'web'

const hasWindow = () => typeof window !== 'undefined'

const pushKey = (): string => runtimeSetting('vapidPublicKey')

// This browser's subscription as last seen, as its JSON text: a sign-out
// removes its device while the session's token is still held, before any
// wait, so it cannot look the subscription up then.
let seenSubscription: string | null = null

// The page's registration whose worker is active; none before it activates.
async function activeRegistration(): Promise<ServiceWorkerRegistration | null> {
  if (!hasWindow() || !('serviceWorker' in navigator)) return null
  try {
    const registration = await navigator.serviceWorker.getRegistration()
    return registration?.active ? registration : null
  } catch {
    return null
  }
}

// This browser's push subscription, or null where there is none to read.
async function currentSubscription(): Promise<PushSubscription | null> {
  const registration = await activeRegistration()
  try {
    return registration ? await registration.pushManager.getSubscription() : null
  } catch {
    return null
  }
}

export function useWebPush() {
  const key = pushKey()

  function supported(): boolean {
    return hasWindow() && 'serviceWorker' in navigator && 'PushManager' in window && 'Notification' in window && key !== ''
  }

  function currentPermission(): string {
    if (!hasWindow() || !('Notification' in window)) return 'unsupported'
    return Notification.permission
  }

  async function isSubscribed(): Promise<boolean> {
    return (await rememberSubscription()) !== null
  }

  async function subscribe(): Promise<WebPushResult> {
    if (!supported()) return { ok: false, reason: 'unsupported' }
    if (!useAuthStore().signedIn) return { ok: false, reason: 'not_authenticated' }
    let permission = currentPermission()
    if (permission === 'default') permission = await Notification.requestPermission()
    if (permission !== 'granted') return { ok: false, reason: 'permission_denied' }
    const registration = await activeRegistration()
    if (!registration) return { ok: false, reason: 'no_service_worker' }
    let subscription: PushSubscription | null
    try {
      subscription = await registration.pushManager.getSubscription()
        ?? await registration.pushManager.subscribe({ userVisibleOnly: true, applicationServerKey: decodeServerKey(key) })
    } catch (error) {
      console.error('pushManager.subscribe failed', error)
      return { ok: false, reason: 'subscribe_failed' }
    }
    const token = JSON.stringify(subscription)
    seenSubscription = token
    const reply = await registerDevice({
      provider: PUSH_PROVIDER,
      token,
      platform: pushPlatformLabel(),
      device_label: pushDeviceLabel(),
    })
    if (!reply.ok) {
      console.error('device register failed', reply.message)
      // The backend does not know it: keep no subscription it cannot reach.
      await subscription.unsubscribe().catch(() => {})
      seenSubscription = null
      return { ok: false, reason: 'register_failed' }
    }
    return { ok: true }
  }

  async function unsubscribe(): Promise<WebPushResult> {
    if (!hasWindow()) return { ok: true }
    const subscription = await currentSubscription()
    if (!subscription) return { ok: true }
    const token = JSON.stringify(subscription)
    seenSubscription = null
    let removed = true
    try {
      removed = (await subscription.unsubscribe()) !== false
      if (!removed) console.error('subscription.unsubscribe failed', 'the browser kept it')
    } catch (error) {
      console.error('subscription.unsubscribe failed', error)
      removed = false
    }
    if (useAuthStore().signedIn) {
      const reply = await unregisterDevice({ provider: PUSH_PROVIDER, token })
      if (!reply.ok) console.error('device unregister failed', reply.message)
    }
    // The browser still holds the subscription: say so rather than report it gone.
    return removed ? { ok: true } : { ok: false, reason: 'unsubscribe_failed' }
  }

  return { supported, currentPermission, isSubscribed, subscribe, unsubscribe }
}

/** Reads this browser's subscription and keeps it for `endPushAtSignOut`; its JSON text, or null. */
export async function rememberSubscription(): Promise<string | null> {
  const subscription = await currentSubscription()
  seenSubscription = subscription ? JSON.stringify(subscription) : null
  return seenSubscription
}

/**
 * A sign-out on a shared browser: the next account must not get this one's
 * pushes. Called while the token is held: the device removal leaves at once
 * with it; the browser's subscription goes after. Failures are only logged.
 */
export function endPushAtSignOut(): void {
  const token = seenSubscription
  seenSubscription = null
  if (token && useAuthStore().signedIn) {
    void unregisterDevice({ provider: PUSH_PROVIDER, token }).then((reply) => {
      if (!reply.ok) console.error('device unregister failed', reply.message)
    })
  }
  void currentSubscription().then(subscription => subscription?.unsubscribe()).catch((error: unknown) => {
    console.error('subscription.unsubscribe failed', error)
  })
}
