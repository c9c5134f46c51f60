import { defineStore } from 'pinia'
import { accountStore } from '../utils/persistence'
import type { AccountUser } from '../utils/account'

export const useUserStore = defineStore('user', {
  state: () => ({
    user: {} as AccountUser | Record<string, never>,
  }),
  actions: {
    setUser(record: AccountUser) {
      this.user = record
    },
  },
  // The Steam Web API key is a secret: it stays in memory only.
  persist: { storage: accountStore, pick: ['user'], omit: ['user.steam_key'] },
})
