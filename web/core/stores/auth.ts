import { defineStore } from 'pinia'
import { localStore } from '../utils/persistence'

export const useAuthStore = defineStore('auth', {
  state: () => ({
    isAuthenticated: false,
    accessToken: null as string | null,
  }),
  getters: {
    // "Signed in?" everywhere outside the request client: a token is held.
    // Whether the backend still accepts it is the guard's check.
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
  persist: { storage: localStore, pick: ['isAuthenticated', 'accessToken'] },
})
