// The one sign-out. Every way a session ends — the left bar's "Выход", the
// guard refusing a token, a 401 of an account request, the moderator panel —
// calls `endSession`, so no path forgets a store: each store holding account
// data registers itself (./registry), and this empties them all. Nothing else
// clears the auth store (the lint's sign-out rule holds it so).
import { useAuthStore } from '../../stores/auth'
import { useUserStore } from '../../stores/user'
import { accountStoreLoaders, registeredStores, sessionEndHooks, sessionEndingHooks } from './registry'
import { signInAddress } from './signIn'

export { registerAccountStore, registerAccountStoreLoader, onSessionEnd, onSessionEnding } from './registry'
export { SIGN_IN_PAGE, signInAddress } from './signIn'

// Each store once per sign-out, also when its module loads later.
function resetStores(done: Set<unknown>): void {
  for (const { useStore, reset } of registeredStores()) {
    if (done.has(useStore)) continue
    done.add(useStore)
    try {
      reset()
    } catch (error) {
      console.error('[session] store reset failed:', error)
    }
  }
}

function runHooks(hooks: Iterable<() => void>): void {
  for (const hook of hooks) {
    try {
      hook()
    } catch (error) {
      console.error('[session] end hook failed:', error)
    }
  }
}

export interface EndSessionOptions {
  // Show the sign-in page afterwards; with a returnUrl, sign-in leads back there.
  signIn?: true | { returnUrl: string }
  // Another tab ended it: that tab sent what the ending session had to send.
  endedElsewhere?: boolean
}

// Gives the move to the sign-in page when one is asked for: a route guard
// returns it, anyone else may wait for it.
export function endSession(options: EndSessionOptions = {}): ReturnType<typeof navigateTo> | undefined {
  // While the token is still held: what the ending session must still send.
  if (!options.endedElsewhere) runHooks(sessionEndingHooks())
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
  runHooks(sessionEndHooks())
  if (!options.signIn) return undefined
  const returnUrl = options.signIn === true ? undefined : options.signIn.returnUrl
  return navigateTo(signInAddress(returnUrl), { replace: true })
}
