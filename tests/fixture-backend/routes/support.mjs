// Support API: each account's own tickets with their conversations. A test
// replaces them with POST /__control/support-tickets {account, tickets}.
import { accountOfToken } from '../auth.mjs'
import { first, table } from './table.mjs'

const unauthorized = [401, { detail: 'Учетные данные не были предоставлены.' }]

function seedTickets() {
  return [
    {
      id: 11, subject: 'Не грузится библиотека', status: 'open', category: 'bug',
      created_at: '2026-03-05T09:00:00Z', updated_at: '2026-03-06T14:07:00Z',
      messages: [
        { id: 1, sender_type: 'user', content: 'Библиотека пустая\nс утра', created_at: '2026-03-05T09:00:00Z' },
        { id: 2, sender_type: 'admin', content: 'Смотрим, спасибо!', created_at: '2026-03-06T14:07:00Z' },
      ],
    },
    {
      id: 12, subject: 'Идея для карточки', status: 'closed', category: 'feature',
      created_at: '2026-02-01T10:00:00Z',
      messages: [{ id: 3, sender_type: 'user', content: 'Добавьте тёмную тему карточки', created_at: '2026-02-01T10:00:00Z' }],
    },
  ]
}

export function resetSupport(state) {
  state.support = { tickets: { regular: seedTickets(), staff: [] }, nextId: 100 }
}

const summary = ({ messages, ...ticket }) => ticket

export function supportRoutes(state) {
  resetSupport(state)
  const who = req => accountOfToken(state, req.headers.authorization)
  return {
    'GET /api/support/tickets/': ({ req, url }) => {
      const account = who(req)
      if (!account) return unauthorized
      const perPage = Number(url.searchParams.get('per_page') ?? 20)
      const page = Number(url.searchParams.get('page') ?? 1)
      const items = state.support.tickets[account].slice((page - 1) * perPage, page * perPage).map(summary)
      return [200, { items, total: state.support.tickets[account].length }]
    },
    'POST /api/support/tickets/': ({ req, body }) => {
      const account = who(req)
      if (!account) return unauthorized
      if (!body?.subject || !body?.message) return [400, { detail: 'Тема и сообщение обязательны.' }]
      const now = new Date().toISOString()
      const ticket = {
        id: state.support.nextId++, subject: body.subject, status: 'open', category: body.category, project: body.project,
        created_at: now, updated_at: now,
        messages: [{ id: state.support.nextId++, sender_type: 'user', content: body.message, created_at: now }],
      }
      state.support.tickets[account].unshift(ticket)
      return [201, ticket]
    },
    'POST /__control/support-tickets': ({ body }) => {
      state.support.tickets[body.account ?? 'regular'] = body.tickets ?? []
      return [200, { ok: true }]
    },
  }
}

// /api/support/tickets/{id}/ and /api/support/tickets/{id}/messages/
export function supportTicketRoute(state, method, path) {
  const m = /^\/api\/support\/tickets\/([^/]+)\/(messages\/)?$/.exec(path)
  if (!m) return null
  const [, id, messages] = m
  const find = (req) => {
    const account = accountOfToken(state, req.headers.authorization)
    if (!account) return { failure: unauthorized }
    const ticket = state.support.tickets[account].find(t => String(t.id) === id)
    return ticket ? { ticket } : { failure: [404, { detail: 'Не найдено.' }] }
  }
  if (method === 'GET' && !messages) {
    return ({ req }) => {
      const { ticket, failure } = find(req)
      return failure ?? [200, ticket]
    }
  }
  if (method === 'POST' && messages) {
    return ({ req, body }) => {
      const { ticket, failure } = find(req)
      if (failure) return failure
      if (ticket.status === 'closed') return [400, { detail: 'Обращение закрыто.' }]
      const now = new Date().toISOString()
      ticket.messages = [...(ticket.messages ?? []), { id: state.support.nextId++, sender_type: 'user', content: body?.content, created_at: now }]
      ticket.updated_at = now
      return [201, { ok: true }]
    }
  }
  return null
}

export const routes = state => first(table(supportRoutes(state)), (method, path) => supportTicketRoute(state, method, path))
export const reset = resetSupport
