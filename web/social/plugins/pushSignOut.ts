// A sign-out also ends this browser's push subscription, so a shared browser
// stops getting the previous account's pushes. Only where push can be on at
// all (a server key is configured); the code loads after the start.
import { onSessionEnding } from '#core/utils/session/registry'
import { runtimeSetting } from '#core/utils/configs'

const loadPush = () => import('../composables/useWebPush')

export default defineNuxtPlugin({
  name: 'social-push-sign-out',
  setup() {
    if (typeof window === 'undefined' || !('serviceWorker' in navigator) || !('PushManager' in window)) return
    if (runtimeSetting('vapidPublicKey') === '') return
    let push: Awaited<ReturnType<typeof loadPush>> | null = null
    // Loaded and read ahead: at sign-out the device removal must leave before the token goes.
    void loadPush().then((module) => {
      push = module
      return module.rememberSubscription()
    }).catch((error: unknown) => console.error('push state read failed:', error))
    onSessionEnding(() => {
      if (push) push.endPushAtSignOut()
      // Not loaded yet: the browser's side at least, once it has.
      else void loadPush().then(module => module.endPushAtSignOut(), () => {})
    })
  },
})
