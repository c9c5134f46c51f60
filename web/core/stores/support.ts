// Stand-in for the support dialog's store: only what the left bar calls.
// The support widget's own store replaces this file.
import { defineStore } from 'pinia'

const useSupportStore = defineStore('support', {
  state: () => ({ isOpen: false }),
  actions: {
    open(_prefill?: unknown) {
      this.isOpen = true
    },
  },
})

// Exported apart from its definition so auto-import scanning sees only the store.
export { useSupportStore }
