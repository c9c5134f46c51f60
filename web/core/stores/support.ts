// The support dialog: whether it is open, which view it shows, and with what.
// Any page opens it with `open`, a prefill going straight to the new-ticket form.
import { defineStore } from 'pinia'
import type { SupportPrefill, TicketId } from '../utils/support'
import { registerAccountStore } from '../utils/session/registry'

export type SupportView = 'list' | 'create' | 'detail'

export const useSupportStore = defineStore('support', {
  state: () => ({
    isOpen: false,
    view: 'list' as SupportView,
    selectedTicketId: null as TicketId | null,
    prefill: null as SupportPrefill | null,
  }),
  actions: {
    open(prefill: SupportPrefill | null = null) {
      this.prefill = prefill
      this.view = prefill ? 'create' : 'list'
      this.selectedTicketId = null
      this.isOpen = true
    },
    close() {
      this.isOpen = false
      this.prefill = null
      this.selectedTicketId = null
      this.view = 'list'
    },
    showList() {
      this.view = 'list'
      this.selectedTicketId = null
    },
    showCreate(prefill: SupportPrefill | null = null) {
      this.prefill = prefill
      this.view = 'create'
      this.selectedTicketId = null
    },
    showDetail(id: TicketId) {
      this.view = 'detail'
      this.selectedTicketId = id
    },
  },
})

// A prefill or an open ticket belongs to the account that opened it.
registerAccountStore(useSupportStore)
