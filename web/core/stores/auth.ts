import { defineStore } from 'pinia'
import { localStore, safe, tieAccountCopiesTo } from '../utils/persistence'

const AUTH_KEY = 'auth'

function tokenOfStoredAuth(text: string | null): string | null {
  const token = safe(() => (JSON.parse(text ?? 'null') as { accessToken?: unknown } | null)?.accessToken, null)
  return typeof token === 'string' && token !== '' ? token : null
}

/** The token of the session stored for every tab of the browser, or null. */
export const storedAccessToken = (): string | null => tokenOfStoredAuth(localStore.getItem(AUTH_KEY))

// Every tab of the browser keeps its session in the one stored copy. A tab
// writes it only while it still holds what it last read or wrote there: a tab
// that another tab signed out or over follows that change (plugins/otherTabs)
// and never writes its old session back.
let seen: string | null | undefined
const sharedAuth = {
  getItem: (key: string): string | null => {
    const text = localStore.getItem(key)
    seen = tokenOfStoredAuth(text)
    return text
  },
  setItem: (key: string, value: string): void => {
    if (seen !== undefined && storedAccessToken() !== seen) return
    seen = tokenOfStoredAuth(value)
    localStore.setItem(key, value)
  },
}

export const useAuthStore = defineStore('auth', {
  state: () => ({
    // "Signed in?" as a page shows it: the held token counts as accepted.
    // Set by a sign-in and by each successful check (the guard's, the
    // layout's); lowered by a failed check of the layout, which keeps the
    // token. The left bar, the support widget and the achievement page with
    // its discussion ask this; the pages that act towards another player ask
    // viewerSignedIn (utils/session/viewer.ts).
    isAuthenticated: false,
    accessToken: null as string | null,
  }),
  getters: {
    // "Signed in?" before anything is sent with the token: one is held
    // (requests, sockets, push, the entry route, the guard's first step).
    // Whether the backend still accepts it is a check's answer.
    signedIn: (state): boolean => typeof state.accessToken === 'string' && state.accessToken !== '',
  },
  actions: {
    setToken(token: string | null) {
      this.accessToken = token
      this.isAuthenticated = typeof token === 'string' && token !== ''
    },
    setAuthenticated(flag: boolean) {
      this.isAuthenticated = flag
    },
    logout() {
      this.accessToken = null
      this.isAuthenticated = false
    },
  },
  persist: { key: AUTH_KEY, storage: sharedAuth, pick: ['isAuthenticated', 'accessToken'] },
})

tieAccountCopiesTo({
  held: () => (useAuthStore().signedIn ? useAuthStore().accessToken : null),
  stored: storedAccessToken,
  inStep: () => {
    // Made (and read from storage) first, so `seen` is this app's.
    useAuthStore()
    return seen === undefined || seen === storedAccessToken()
  },
})
