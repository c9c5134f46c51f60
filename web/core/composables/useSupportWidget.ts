// What the support widget holds for the life of its layout, and the reads and
// writes behind its views. A read is applied only while it is still the one the
// dialog asks for, so a late or failed read never shows one ticket under
// another, and a reply goes only to the ticket that is selected and shown.
import { getCurrentScope, onScopeDispose, reactive, ref, watch } from 'vue'
import { readListOf } from '../utils/records'
import { onSessionEnd } from '../utils/session/registry'
import { useAuthStore } from '../stores/auth'
import { useSupportStore } from '../stores/support'
import { useSupportApi } from './useSupportApi'
import type { SupportTicket, TicketId } from '../utils/support'

export const CREATE_FAILURE_TEXT = 'Не удалось отправить обращение'
// The list shows the first page; a reply never holds more than it asked for.
export const TICKETS_PAGE_SIZE = 20

const sameId = (a: TicketId | null | undefined, b: TicketId | null | undefined) =>
  a !== null && a !== undefined && b !== null && b !== undefined && String(a) === String(b)

function failureDetail(error: unknown): string | null {
  const detail = (error as { data?: { detail?: unknown } })?.data?.detail
  return typeof detail === 'string' && detail !== '' ? detail : null
}

export function useSupportWidget(api = useSupportApi()) {
  const store = useSupportStore()
  const auth = useAuthStore()

  const tickets = ref<SupportTicket[]>([])
  const ticket = ref<SupportTicket | null>(null)
  const ticketFailed = ref(false)
  const listFailed = ref(false)
  const loading = ref(false)
  const sending = ref(false)
  const formError = ref('')
  const reply = ref('')
  const form = reactive({ category: 'bug', subject: '', message: '' })
  const scrollRequests = ref(0) // bumped when a read ticket is on screen

  // Every read takes a number; only the latest one may fill the view or end the spinner.
  let latestRead = 0

  async function readList() {
    const read = ++latestRead
    loading.value = true
    let items: SupportTicket[] = []
    let failed = false
    try {
      const answer = await api.listTickets(1, TICKETS_PAGE_SIZE)
      items = readListOf<SupportTicket>(answer, 'items').slice(0, TICKETS_PAGE_SIZE)
    } catch (error) {
      console.error('Support tickets read failed:', error)
      failed = true
    }
    if (read !== latestRead) return
    loading.value = false
    if (store.view !== 'list') return
    tickets.value = items
    // A failed read is told as such, not as a list with nothing in it.
    listFailed.value = failed
  }

  async function readTicket(id: TicketId) {
    const read = ++latestRead
    loading.value = true
    ticketFailed.value = false
    // Another ticket's record is never left on screen while this one loads.
    if (!sameId(ticket.value?.id, id)) ticket.value = null
    const wanted = () => read === latestRead && store.view === 'detail' && sameId(store.selectedTicketId, id)
    try {
      const answer = await api.getTicket(id)
      if (read === latestRead) loading.value = false
      if (!wanted()) return
      ticket.value = answer
      scrollRequests.value += 1
    } catch (error) {
      console.error('Support ticket read failed:', error)
      if (read === latestRead) loading.value = false
      if (!wanted()) return
      ticket.value = null
      ticketFailed.value = true
    }
  }

  function applyLoadingRule() {
    if (!store.isOpen || !auth.isAuthenticated) return
    if (store.view === 'list') return void readList()
    if (store.view === 'detail') {
      if (store.selectedTicketId !== null && store.selectedTicketId !== '') void readTicket(store.selectedTicketId)
      return
    }
    if (store.view === 'create' && store.prefill) {
      form.category = store.prefill.category || 'bug'
      form.subject = store.prefill.subject ?? ''
      form.message = store.prefill.message ?? ''
    }
  }

  watch(() => [store.isOpen, store.view, store.selectedTicketId], applyLoadingRule, { immediate: true })

  async function submitTicket() {
    if (sending.value) return
    formError.value = ''
    sending.value = true
    try {
      const created = await api.createTicket({ category: form.category, subject: form.subject, message: form.message })
      Object.assign(form, { category: 'bug', subject: '', message: '' })
      store.prefill = null
      // Without its id the new ticket is shown in the list, read again.
      const id = created?.id
      if (id !== undefined && id !== null && id !== '') store.showDetail(id)
      else if (store.view === 'list') void readList()
      else store.showList()
    } catch (error) {
      formError.value = failureDetail(error) ?? CREATE_FAILURE_TEXT
    } finally {
      sending.value = false
    }
  }

  // Sent only to the ticket that is both selected and on screen.
  async function submitReply() {
    const content = reply.value.trim()
    const shown = ticket.value
    if (!content || !shown || sending.value || store.view !== 'detail' || !sameId(shown.id, store.selectedTicketId)) return
    sending.value = true
    try {
      await api.sendMessage(shown.id, content)
      reply.value = ''
      if (store.view === 'detail' && sameId(store.selectedTicketId, shown.id)) void readTicket(shown.id)
    } catch (error) {
      console.error('Support reply failed:', error)
    } finally {
      sending.value = false
    }
  }

  // The tickets and the unsent texts belong to the account that wrote them:
  // the layout outlives a sign-out, they do not.
  const forget = onSessionEnd(() => {
    latestRead += 1
    tickets.value = []
    ticket.value = null
    ticketFailed.value = false
    listFailed.value = false
    loading.value = false
    sending.value = false
    formError.value = ''
    reply.value = ''
    Object.assign(form, { category: 'bug', subject: '', message: '' })
  })
  if (getCurrentScope()) onScopeDispose(forget)

  return { store, tickets, ticket, ticketFailed, listFailed, loading, sending, formError, reply, form, scrollRequests, submitTicket, submitReply }
}
