// The one sign-out. Every way a session ends — the left bar's "Выход", a 401
// of an account request, a later sign-out button — calls `endSession`, so no
// path forgets a store: each store holding account data registers itself
// (./registry), and this empties them all.
import { useAuthStore } from '../../stores/auth'
import { useUserStore } from '../../stores/user'
import { accountStoreLoaders, registeredStores, sessionEndHooks, sessionEndingHooks } from './registry'

export { registerAccountStore, registerAccountStoreLoader, onSessionEnd, onSessionEnding } from './registry'

// Each store once per sign-out, also when its module loads later.
function resetStores(done: Set<unknown>): void {
  for (const { useStore, reset } of registeredStores()) {
    if (done.has(useStore)) continue
    done.add(useStore)
    try {
      reset(useStore())
    } catch (error) {
      console.error('[session] store reset failed:', error)
    }
  }
}

export function endSession(): void {
  // While the token is still held: what the ending session must still send.
  for (const hook of sessionEndingHooks()) {
    try {
      hook()
    } catch (error) {
      console.error('[session] end hook failed:', error)
    }
  }
  useAuthStore().logout()
  useUserStore().$reset()
  const done = new Set<unknown>()
  resetStores(done)
  // A store whose module has not loaded yet empties once it has.
  for (const load of accountStoreLoaders()) {
    load().then(() => resetStores(done), (error: unknown) => console.error('[session] store load failed:', error))
  }
  // The notifications socket is one of these: the token watch closes it too,
  // but only on its next run.
  for (const hook of sessionEndHooks()) {
    try {
      hook()
    } catch (error) {
      console.error('[session] end hook failed:', error)
    }
  }
}
