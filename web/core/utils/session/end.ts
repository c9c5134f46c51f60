// The one sign-out. Every way a session ends — the left bar's "Выход", a 401
// of an account request, a later sign-out button — calls `endSession`, so no
// path forgets a store: each store holding account data registers itself
// (./registry), and this empties them all.
import { useAuthStore } from '../../stores/auth'
import { useUserStore } from '../../stores/user'
import { useNotificationsSocket } from '../../composables/useNotificationsSocket'
import { registeredStores, sessionEndHooks } from './registry'

export { registerAccountStore, onSessionEnd } from './registry'

export function endSession(): void {
  useAuthStore().logout()
  useUserStore().$reset()
  for (const { useStore, reset } of registeredStores()) {
    try {
      reset(useStore())
    } catch (error) {
      console.error('[session] store reset failed:', error)
    }
  }
  // The token watch closes it too, but only on its next run.
  useNotificationsSocket().disconnect()
  for (const hook of sessionEndHooks()) {
    try {
      hook()
    } catch (error) {
      console.error('[session] end hook failed:', error)
    }
  }
}
