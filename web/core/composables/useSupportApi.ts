// The four operations of the support API.
import { supportRequest, type SupportTicket, type TicketId, type TicketListReply } from '../utils/support'

export interface NewTicket {
  category: string
  subject: string
  message: string
  project?: string
}

export function useSupportApi() {
  return {
    listTickets: (page = 1, perPage = 20) =>
      supportRequest<TicketListReply>('/tickets/', { params: { page, per_page: perPage } }),
    getTicket: (id: TicketId) =>
      supportRequest<SupportTicket>(`/tickets/${encodeURIComponent(String(id))}/`),
    createTicket: ({ category, subject, message, project = 'nrvls-hub' }: NewTicket) =>
      supportRequest<SupportTicket>('/tickets/', { method: 'POST', body: { category, subject, message, project } }),
    sendMessage: (id: TicketId, content: string) =>
      supportRequest<unknown>(`/tickets/${encodeURIComponent(String(id))}/messages/`, { method: 'POST', body: { content } }),
  }
}
