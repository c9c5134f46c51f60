// The moderator community pages: friendships/, chat/threads/ (with `status`
// and `type` filters), one thread's record and its messages, newest first.
// Threads 5–9 and 50, 51, 120 cover the thread view's cases; any other thread id answers 404.
import { listPage } from './list.mjs'

const XSS = '<img src=x onerror=alert(1)>'

function friendships() {
  const states = ['PENDING', 'ACCEPTED', 'REJECTED', 'BLOCKED', 'LOST', '']
  return states.map((status, i) => ({
    id: i + 1, from_user_id: 10 + i, from_user_nickname: `from${i}`, to_user_id: 20 + i, to_user_nickname: `to${i}`,
    status, message: i % 2 ? '' : `привет ${i}`, updated_at: i === 1 ? null : '2026-12-14T16:05:09+03:00',
  }))
}

function messages(count, threadId) {
  // Newest first: message n is the n-th newest.
  return Array.from({ length: count }, (_, i) => ({
    id: `${threadId}-${i + 1}`, sender_id: 10, sender_nickname: 'ivan', timestamp: '2026-12-14T16:05:09+03:00',
    is_edited: false, message_type: 'TEXT', content: `сообщение ${i + 1}`,
  }))
}

function threads() {
  const participants = [{ id: 10, nickname: 'ivan' }, { id: 11, nickname: 'olga' }]
  const rows = [
    { id: 5, thread_type: 'DIRECT', name: 'Не имя', participants, messages_count: 3, last_message_preview: { sender_nickname: 'ivan', timestamp: '2026-12-14T16:05:09+03:00', content: '' } },
    { id: 6, thread_type: 'GROUP', name: '', participants: [...participants, { id: 12, nickname: 'petr' }], messages_count: 51 },
    { id: 7, thread_type: 'GROUP', name: 'Рейд', messages_count: 3, last_message_preview: { sender_nickname: 'olga', timestamp: '2026-12-14T16:05:09+03:00', content: 'встречаемся' } },
    { id: 8, thread_type: 'DIRECT', name: '', participants, messages_count: 4 },
    { id: 50, thread_type: 'DIRECT', name: '', participants, messages_count: 50 },
    { id: 120, thread_type: 'GROUP', name: 'Большой', participants, messages_count: 120 },
  ]
  for (const row of rows) row.created_at = '2026-01-10T09:00:00+03:00'
  const byThread = {
    5: messages(3, 5),
    6: messages(51, 6),
    7: messages(3, 7),
    8: [
      { id: 'sys', sender_id: 10, sender_nickname: 'ivan', timestamp: '2026-12-14T16:05:09+03:00', message_type: 'SYSTEM', content: 'ivan создал чат' },
      { id: 'img', sender_id: 11, sender_nickname: 'olga', timestamp: '2026-12-14T16:05:09+03:00', message_type: 'IMAGE', is_edited: true, attachments_count: 2, content: '' },
      { id: 'none', sender_id: 10, sender_nickname: 'ivan', timestamp: '2026-12-14T16:05:09+03:00', content: XSS, attachments_count: 0 },
      { id: 'long', sender_id: 10, sender_nickname: 'ivan', timestamp: '2026-12-14T16:05:09+03:00', message_type: 'TEXT', content: 'а'.repeat(400) },
    ],
    50: messages(50, 50),
    120: messages(120, 120),
  }
  return { rows, byThread }
}

const threadOf = (admin, segment) => admin.community.threads.find(t => String(t.id) === decodeURIComponent(segment))

export const routes = {
  'GET friendships/': ({ admin, url }) => {
    const status = url.searchParams.get('status')
    const rows = status ? admin.community.friendships.filter(f => f.status === status) : admin.community.friendships
    return [200, listPage(rows.map(r => ({ ...r })), url.searchParams)]
  },
  'GET chat/threads/': ({ admin, url }) => {
    const type = url.searchParams.get('type')
    const rows = type ? admin.community.threads.filter(t => t.thread_type === type) : admin.community.threads
    return [200, listPage(rows, url.searchParams)]
  },
}

export const patterns = [
  ['GET', /^chat\/threads\/([^/]+)\/$/, ({ admin, params }) => {
    const thread = threadOf(admin, params[0])
    return thread ? [200, thread] : [404, { detail: 'Not found.' }]
  }],
  ['GET', /^chat\/threads\/([^/]+)\/messages\/$/, ({ admin, params, url }) => {
    const thread = threadOf(admin, params[0])
    if (!thread) return [404, { detail: 'Not found.' }]
    return [200, listPage(admin.community.messages[thread.id] ?? [], url.searchParams)]
  }],
]

export function reset(admin) {
  const { rows, byThread } = threads()
  admin.community = { friendships: friendships(), threads: rows, messages: byThread }
}
