// The four operations of the support API, each resolving to its reply and
// throwing on a failure (the error carries the reply's body as its `data`).
// A 401 here is an ordinary failure and leaves the session alone.
import { orThrow } from '../api/client'
import { createTicket, getTicket, getTickets, sendTicketMessage, type NewTicket } from '../api/support'
import type { TicketId } from '../utils/support'

export type { NewTicket } from '../api/support'

export function useSupportApi() {
  return {
    listTickets: async (page = 1, perPage = 20) => orThrow(await getTickets(page, perPage)),
    getTicket: async (id: TicketId) => orThrow(await getTicket(id)),
    createTicket: async (ticket: NewTicket) => orThrow(await createTicket(ticket)),
    sendMessage: async (id: TicketId, content: string) => orThrow(await sendTicketMessage(id, content)),
  }
}
