// The support API's four operations. A 401 here is an ordinary failure.
import type { SupportTicket, TicketId, TicketListReply } from '../utils/support'
import { apiPath, apiRequest, type ApiResult } from './client'
import { JSON_HEADERS } from './headers'

export interface NewTicket {
  category: string
  subject: string
  message: string
  project?: string
}

const json = { headers: JSON_HEADERS }

export const getTickets = (page = 1, perPage = 20): Promise<ApiResult<TicketListReply>> =>
  apiRequest('support', 'tickets/', { ...json, query: { page, per_page: perPage } })

export const getTicket = (id: TicketId): Promise<ApiResult<SupportTicket>> =>
  apiRequest('support', apiPath`tickets/${id}/`, json)

export const createTicket = ({ category, subject, message, project = 'nrvls-hub' }: NewTicket): Promise<ApiResult<SupportTicket>> =>
  apiRequest('support', 'tickets/', { ...json, method: 'POST', body: { category, subject, message, project } })

export const sendTicketMessage = (id: TicketId, content: string): Promise<ApiResult<unknown>> =>
  apiRequest('support', apiPath`tickets/${id}/messages/`, { ...json, method: 'POST', body: { content } })
