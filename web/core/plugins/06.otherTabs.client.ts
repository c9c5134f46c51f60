// One session per browser. Every tab keeps its session in the one stored
// copy of the auth store, so when another tab signs out, signs in or changes
// the token there, this tab follows at once: its session ends (account
// stores emptied, sockets closed, its requests dropped) and it shows the
// sign-in page, or the account now signed in.
import { storedAccessToken, storedSessionMoved, useAuthStore } from '../stores/auth'
import { accessToken } from '../api/client'
import { endSession, type EndSessionOptions } from '../utils/session'

export default defineNuxtPlugin((nuxtApp) => {
  const endHere = (options: EndSessionOptions) => {
    Promise.resolve(nuxtApp.runWithContext(() => endSession(options)))
      .catch((error: unknown) => console.warn('[session] sign-in move refused:', error))
  }
  function follow() {
    // Only a change another tab made: a copy this tab could not write (storage
    // off, quota) is no sign-out.
    if (!storedSessionMoved()) return
    const stored = storedAccessToken()
    if (accessToken() === stored) return
    if (stored !== null) {
      // Another account: a fresh load reads it as a first visit would.
      endHere({ endedElsewhere: true })
      window.location.reload()
      return
    }
    const onSignIn = useRouter().currentRoute.value.name === 'account-auth'
    const here = `${window.location.pathname}${window.location.search}`
    endHere({ endedElsewhere: true, signIn: onSignIn ? undefined : { returnUrl: here } })
    // This tab holds what is stored again, and writes it from now on.
    useAuthStore().$hydrate()
  }
  window.addEventListener('storage', (event) => {
    // A null key: the whole storage was cleared.
    if (event.storageArea !== window.localStorage || (event.key !== 'auth' && event.key !== null)) return
    follow()
  })
  // A tab kept in the back/forward cache or frozen in the background gets no
  // storage event for what changed meanwhile: it looks again when it is back.
  window.addEventListener('pageshow', (event) => { if (event.persisted) follow() })
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') follow() })
  document.addEventListener('resume', follow)
})
