// Chat service of the signed-in account: friends, friend requests (sending
// them too), blocks, threads and their messages. A test fills the lists with POST /__control/chat
// ({friends, blocked, incoming, outgoing, threads}, `messages` as
// {threadId: [...]}, `messagesForm` as {threadId: "object"} to answer a
// thread's messages as {messages: [...]} or "other" for a form the client
// does not know, `messagesUnbounded` as [threadId, ...] to answer those
// threads' messages whole whatever `limit` asks, and `emptyWrites: true` to
// answer every write 204 without a body); the writes change the lists as the service would. messages/send/
// posts as the chat socket does; uploaded pictures are served under
// /chat/<name>. Failures (status,
// body, dropped connections) come from /__control/fail.
import { accountOfToken } from '../auth.mjs'
import { first, table } from './table.mjs'
import { markRead, postMessage } from './chatSocket.mjs'

export function resetChat(state) {
  state.chat = {
    incoming: [], outgoing: [], threads: [], friends: [], blocked: [], messages: {}, messagesForm: {}, messagesUnbounded: [], uploads: {}, emptyWrites: false, nextId: 5000,
  }
}

export function nextChatId(state) {
  state.chat.nextId += 1
  return state.chat.nextId
}

export const chatThread = (state, id) => state.chat.threads.find(t => same(t.id, id)) ?? null

/** A thread's stored messages, oldest first (made empty on first use). */
export function threadMessages(state, threadId) {
  const key = String(threadId)
  state.chat.messages[key] ??= []
  return state.chat.messages[key]
}

function messagesReply(state, threadId, url) {
  const all = threadMessages(state, threadId)
  const unbounded = state.chat.messagesUnbounded.some(id => same(id, threadId))
  const limit = unbounded ? all.length : Number(url.searchParams.get('limit') ?? 50)
  const offset = Number(url.searchParams.get('offset') ?? 0)
  // The newest page: offset counts back from the end.
  const end = Math.max(0, all.length - offset)
  const page = all.slice(Math.max(0, end - limit), end)
  const form = state.chat.messagesForm[String(threadId)]
  if (form === 'object') return { messages: page }
  if (form === 'other') return { results: page }
  return page
}

const unauthorized = [401, { detail: 'Учетные данные не были предоставлены.' }]
const same = (a, b) => a !== undefined && a !== null && b !== undefined && b !== null && String(a) === String(b)

// The nickname the fixture knows for a user id: an account, a friend, a
// request's sender or addressee, a blocked user.
function nicknameOf(state, userId) {
  const account = Object.values(state.users).find(u => same(u.user_id, userId) || same(u.id, userId))
  if (account) return account.nickname
  const c = state.chat
  const friend = c.friends.find(f => same(f.friend_id, userId))
  if (friend) return friend.friend_nickname ?? friend.nickname
  for (const r of c.incoming) if (same(r.from_user, userId)) return r.from_user_nickname ?? r.from_user_info?.nickname
  for (const r of c.outgoing) if (same(r.to_user, userId)) return r.to_user_nickname ?? r.to_user_info?.nickname
  const block = c.blocked.find(b => same(b.user_id ?? b.blocked_user_id, userId))
  return block?.nickname ?? block?.blocked_user_nickname ?? null
}

const written = state => (state.chat.emptyWrites ? [204, ''] : [200, { ok: true }])

function createThread(state, account, body) {
  const c = state.chat
  const me = state.users[account]
  const ids = Array.isArray(body?.participant_ids) ? body.participant_ids : []
  const known = c.threads.map(t => Number(t.id)).filter(Number.isFinite)
  const id = Math.max(c.nextId, ...known) + 1
  c.nextId = id
  const now = new Date().toISOString()
  const thread = {
    id,
    thread_type: body?.thread_type === 'GROUP' ? 'GROUP' : 'DIRECT',
    name: body?.name ?? '',
    participants: [me.user_id, ...ids],
    participants_info: [me.user_id, ...ids].map(userId => ({ id: userId, nickname: nicknameOf(state, userId) })),
    unread_count: 0,
    last_message: null,
    created_at: now,
    updated_at: now,
  }
  c.threads = [thread, ...c.threads]
  return thread
}

// Threads and messages by id: a thread, its messages, a read mark.
function threadItemRoute(state, method, path) {
  const thread = /^\/api\/chat\/threads\/([^/]+)\/(messages\/)?$/.exec(path)
  const read = /^\/api\/chat\/messages\/([^/]+)\/mark-read\/$/.exec(path)
  if (thread && thread[1] !== 'create' && method === 'GET') {
    const id = decodeURIComponent(thread[1])
    return ({ req, url }) => {
      if (!accountOfToken(state, req.headers.authorization)) return unauthorized
      const found = chatThread(state, id)
      if (!found) return [404, { error: 'Беседа не найдена' }]
      return [200, thread[2] ? messagesReply(state, found.id, url) : found]
    }
  }
  if (read && method === 'POST') {
    return ({ req }) => {
      if (!accountOfToken(state, req.headers.authorization)) return unauthorized
      return markRead(state, decodeURIComponent(read[1])) ? written(state) : [404, { error: 'Сообщение не найдено' }]
    }
  }
  return null
}

// An uploaded picture, kept and served under /chat/<name> (its secure_url is
// /media/chat/<name>, which the client reads without "media/").
function upload(state, account, body, field, mediaType) {
  const parts = body?.multipart
  if (!Array.isArray(parts)) return [400, { error: 'Ожидается форма' }]
  const file = parts.find(p => p.name === field && p.filename !== null)
  if (!file) return [400, { error: 'Файл не передан' }]
  const id = nextChatId(state)
  const extension = /\.([a-z0-9]+)$/i.exec(file.filename)?.[1] ?? (mediaType === 'GIF' ? 'gif' : 'png')
  const name = `${id}.${extension}`
  state.chat.uploads[name] = { data: file.data, type: file.type ?? 'application/octet-stream' }
  const threadId = parts.find(p => p.name === 'thread_id')?.data.toString()
  return [201, {
    media: {
      id, media_type: mediaType, original_name: file.filename, mime_type: file.type, size: file.data.length, status: 'READY',
      secure_url: `/media/chat/${name}`, thread_id: Number(threadId) || threadId,
    },
  }]
}

function uploadedFile(state, path) {
  const m = /^\/chat\/([^/]+)$/.exec(path)
  const file = m && state.chat.uploads[decodeURIComponent(m[1])]
  return file ? () => [200, file.data, { 'Content-Type': file.type }] : null
}

/** A handler for the chat paths with an id in them, else null. */
export function chatItemRoute(state, method, path) {
  const item = threadItemRoute(state, method, path)
  if (item) return item
  if (method === 'GET') {
    const file = uploadedFile(state, path)
    if (file) return file
  }
  const m = /^\/api\/chat\/friends\/(accept|reject|remove|block|unblock)\/([^/]+)\/$/.exec(path)
  if (!m) return null
  const [, action, raw] = m
  const id = decodeURIComponent(raw)
  const allowed = { accept: 'PATCH', reject: 'PATCH', remove: 'DELETE', block: 'POST', unblock: 'DELETE' }
  if (allowed[action] !== method) return () => [405, { detail: 'Method not allowed.' }]
  return ({ req }) => {
    if (!accountOfToken(state, req.headers.authorization)) return unauthorized
    const c = state.chat
    if (action === 'accept' || action === 'reject') {
      const request = c.incoming.find(r => same(r.id, id))
      if (!request) return [404, { error: 'Заявка не найдена' }]
      c.incoming = c.incoming.filter(r => r !== request)
      if (action === 'accept') {
        c.nextId += 1
        c.friends = [...c.friends, {
          friendship_id: c.nextId,
          friend_id: request.from_user,
          friend_nickname: request.from_user_nickname ?? request.from_user_info?.nickname ?? null,
          friend_avatar: request.from_user_avatar ?? request.from_user_info?.avatar_url ?? null,
          created_at: new Date().toISOString(),
          is_public: true,
        }]
      }
      return written(state)
    }
    if (action === 'remove') {
      const before = c.friends.length
      c.friends = c.friends.filter(f => !same(f.friendship_id ?? f.id, id))
      return c.friends.length === before ? [404, { error: 'Дружба не найдена' }] : written(state)
    }
    if (action === 'block') {
      const nickname = nicknameOf(state, id)
      c.friends = c.friends.filter(f => !same(f.friend_id, id))
      c.nextId += 1
      c.blocked = [...c.blocked, { id: c.nextId, direction: 'outgoing', user_id: Number(id) || id, nickname, created_at: new Date().toISOString() }]
      return written(state)
    }
    const before = c.blocked.length
    c.blocked = c.blocked.filter(b => !(same(b.user_id ?? b.blocked_user_id, id) && b.direction !== 'incoming'))
    return c.blocked.length === before ? [404, { error: 'Блокировка не найдена' }] : written(state)
  }
}

export function chatRoutes(state) {
  resetChat(state)
  const who = req => accountOfToken(state, req.headers.authorization)
  return {
    'GET /api/chat/friends/': ({ req }) => (who(req) ? [200, state.chat.friends] : unauthorized),
    'GET /api/chat/friends/blocked/': ({ req }) => (who(req) ? [200, state.chat.blocked] : unauthorized),
    'GET /api/chat/friends/requests/': ({ req }) => (who(req)
      ? [200, { incoming: state.chat.incoming, outgoing: state.chat.outgoing }]
      : unauthorized),
    // A new outgoing request to {to_user_id, message}; one already sent to that user is 400.
    'POST /api/chat/friends/send/': ({ req, body }) => {
      if (!who(req)) return unauthorized
      const to = body?.to_user_id
      if (to === undefined || to === null) return [400, { error: 'Не указан получатель' }]
      if (state.chat.outgoing.some(r => same(r.to_user, to))) return [400, { error: 'Заявка уже отправлена' }]
      const request = {
        id: nextChatId(state), to_user: to, to_user_nickname: nicknameOf(state, to), message: body?.message ?? '',
        status: 'PENDING', created_at: new Date().toISOString(),
      }
      state.chat.outgoing = [...state.chat.outgoing, request]
      return [201, request]
    },
    'GET /api/chat/threads/': ({ req }) => (who(req) ? [200, state.chat.threads] : unauthorized),
    'POST /api/chat/threads/create/': ({ req, body }) => {
      const account = who(req)
      if (!account) return unauthorized
      return [201, createThread(state, account, body)]
    },
    // Stores the message, answers it and sends its "new_message" to the thread's connections.
    'POST /api/chat/messages/send/': ({ req, body }) => {
      const account = who(req)
      if (!account) return unauthorized
      const thread = chatThread(state, body?.thread_id)
      if (!thread) return [404, { error: 'Беседа не найдена' }]
      const message = postMessage(state, account, thread, body)
      return state.chat.emptyWrites ? [204, ''] : [201, message]
    },
    'POST /api/chat/messages/upload-image/': ({ req, body }) => (who(req) ? upload(state, who(req), body, 'image', 'IMAGE') : unauthorized),
    'POST /api/chat/messages/upload-gif/': ({ req, body }) => (who(req) ? upload(state, who(req), body, 'gif', 'GIF') : unauthorized),
    'POST /__control/chat': ({ body }) => {
      for (const key of ['incoming', 'outgoing', 'threads', 'friends', 'blocked']) {
        if (Array.isArray(body?.[key])) state.chat[key] = body[key]
      }
      if (typeof body?.emptyWrites === 'boolean') state.chat.emptyWrites = body.emptyWrites
      if (body?.messages && typeof body.messages === 'object') {
        for (const [threadId, list] of Object.entries(body.messages)) state.chat.messages[threadId] = [...list]
      }
      if (Array.isArray(body?.messagesUnbounded)) state.chat.messagesUnbounded = body.messagesUnbounded
      if (body?.messagesForm && typeof body.messagesForm === 'object') Object.assign(state.chat.messagesForm, body.messagesForm)
      return [200, { ok: true }]
    },
  }
}

export const routes = state => first(table(chatRoutes(state)), (method, path) => chatItemRoute(state, method, path))
export const reset = resetChat
