// Stand-in for the support dialog's store: only what the left bar calls.
// The support widget's own store replaces this file.
import { defineStore } from 'pinia'

export const useSupportStore = defineStore('support', {
  state: () => ({ isOpen: false }),
  actions: {
    open(_prefill?: unknown) {
      this.isOpen = true
    },
  },
})
