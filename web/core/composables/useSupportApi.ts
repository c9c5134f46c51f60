// The four operations of the support API, each resolving to its reply and
// throwing on a failure (the error carries the reply's body as its `data`).
// A 401 here is an ordinary failure and leaves the session alone.
import { orThrow } from '../api/client'
import { createTicket, getTicket, getTickets, sendTicketMessage, type NewTicket } from '../api/support'
import type { SupportTicket, TicketId } from '../utils/support'

export type { NewTicket } from '../api/support'

export function useSupportApi() {
  return {
    listTickets: async (page = 1, perPage = 20) => orThrow(await getTickets(page, perPage)),
    getTicket: async (id: TicketId) => orThrow(await getTicket(id)),
    // A 2xx created the ticket, also when its answer holds nothing to read:
    // then there is no ticket to resolve to, and no failure to throw.
    createTicket: async (ticket: NewTicket): Promise<SupportTicket | undefined> => {
      const reply = await createTicket(ticket)
      if (!reply.ok && reply.reason === 'invalid-body') return undefined
      return orThrow(reply) ?? undefined
    },
    // The same for a reply: a 2xx took it, whatever its answer holds, so the
    // text is not left in the box to be sent twice.
    sendMessage: async (id: TicketId, content: string): Promise<unknown> => {
      const reply = await sendTicketMessage(id, content)
      if (!reply.ok && reply.reason === 'invalid-body') return undefined
      return orThrow(reply)
    },
  }
}
