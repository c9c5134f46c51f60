// One session per browser. Every tab keeps its session in the one stored
// copy of the auth store, so when another tab signs out, signs in or changes
// the token there, this tab follows at once: its session ends (account
// stores emptied, sockets closed, its requests dropped) and it shows the
// sign-in page, or the account now signed in.
import { storedAccessToken, useAuthStore } from '../stores/auth'
import { accessToken } from '../api/client'
import { endSession, type EndSessionOptions } from '../utils/session'

export default defineNuxtPlugin((nuxtApp) => {
  const endHere = (options: EndSessionOptions) => {
    Promise.resolve(nuxtApp.runWithContext(() => endSession(options)))
      .catch((error: unknown) => console.warn('[session] sign-in move refused:', error))
  }
  window.addEventListener('storage', (event) => {
    // A null key: the whole storage was cleared.
    if (event.storageArea !== window.localStorage || (event.key !== 'auth' && event.key !== null)) return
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
  })
})
