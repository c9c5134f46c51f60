import { defineStore } from 'pinia'
import { localStore, safe, tieAccountCopiesTo } from '../utils/persistence'
import { sendableToken } from '../utils/bearerToken'

const AUTH_KEY = 'auth'

// A stored token that cannot be sent is no session, for this tab and every other.
function tokenOfStoredAuth(text: string | null): string | null {
  const token = safe(() => (JSON.parse(text ?? 'null') as { accessToken?: unknown } | null)?.accessToken, null)
  return sendableToken(token) ? token : null
}

// The stored state as this tab takes it: without a token that can be sent,
// signed out, whatever flag was written beside it.
function storedState(text: string): { isAuthenticated?: boolean, accessToken: string | null } {
  const stored = JSON.parse(text) as { isAuthenticated?: unknown } | null
  if (!stored || typeof stored !== 'object') return { accessToken: null }
  const accessToken = tokenOfStoredAuth(text)
  if (accessToken === null) return { isAuthenticated: false, accessToken }
  return 'isAuthenticated' in stored ? { isAuthenticated: stored.isAuthenticated === true, accessToken } : { accessToken }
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
    localStore.setItem(key, value)
    // A write that did not stick (storage off, quota) leaves the stored copy
    // as this tab last saw it: no other tab changed it.
    if (localStore.getItem(key) === value) seen = tokenOfStoredAuth(value)
  },
}

// Another tab changed the stored session since this tab last read or wrote
// it, and this tab has not followed yet (plugins/otherTabs).
export function storedSessionMoved(): boolean {
  // Made (and read from storage) first, so `seen` is this app's.
  useAuthStore()
  return seen !== undefined && seen !== storedAccessToken()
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
    signedIn: (state): boolean => sendableToken(state.accessToken),
  },
  actions: {
    // Only a token that can be sent is held (the sign-on refuses any other).
    setToken(token: string | null) {
      this.accessToken = sendableToken(token) ? token : null
      this.isAuthenticated = this.accessToken !== null
    },
    setAuthenticated(flag: boolean) {
      this.isAuthenticated = flag
    },
    logout() {
      this.accessToken = null
      this.isAuthenticated = false
    },
  },
  persist: {
    key: AUTH_KEY,
    storage: sharedAuth,
    pick: ['isAuthenticated', 'accessToken'],
    serializer: { serialize: JSON.stringify, deserialize: storedState },
  },
})

tieAccountCopiesTo({
  held: () => (useAuthStore().signedIn ? useAuthStore().accessToken : null),
  stored: storedAccessToken,
  inStep: () => !storedSessionMoved(),
})
