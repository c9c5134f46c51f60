// The chat socket at /ws/chat/, with connections of its own beside the
// notifications socket's. The client sends no credential, so the account a
// new connection belongs to is a setting (the regular one by default).
// "chat_message" stores the message in its thread and sends "new_message" to
// every connection of the thread's participants, the sender's included;
// "typing" goes to the other participants; "mark_read" sends "message_read"
// to the author's connections.
//
// Controls: POST /__control/chat-ws {account, rejectNext, delayMs} for the
// next handshakes, {hold: true} to keep them waiting until {release: true}; POST /__control/chat-push {frame} or {frames, spacingMs}
// to every chat connection (or those of `account`); POST /__control/chat-drop
// cuts every chat connection; GET /__control/chat-ws-log lists the attempts
// (with their times and outcome) and the frames received.
import { table } from './table.mjs'
import { chatThread, nextChatId, threadMessages } from './chat.mjs'

export function resetChatSocket(state) {
  for (const { socket } of state.chatWs?.held ?? []) socket.destroy()
  const live = state.chatWs?.connections ?? new Set()
  const timers = state.chatWs?.timers ?? new Set()
  state.chatWs = { account: 'regular', rejectNext: 0, delayMs: 0, hold: false, held: [], attempts: [], frames: [], connections: live, timers }
}

const same = (a, b) => a !== undefined && a !== null && b !== undefined && b !== null && String(a) === String(b)

function participantsOf(thread) {
  if (Array.isArray(thread?.participants)) return thread.participants
  if (Array.isArray(thread?.participant_ids)) return thread.participant_ids
  return Array.isArray(thread?.participants_info) ? thread.participants_info.map(p => p?.id) : []
}

const userIdOf = (state, account) => state.users[account]?.user_id

function sendTo(state, accept, frame) {
  const text = JSON.stringify(frame)
  let sent = 0
  for (const connection of state.chatWs.connections) {
    if (connection.ws.readyState === 1 && accept(userIdOf(state, connection.account), connection)) {
      connection.ws.send(text)
      sent += 1
    }
  }
  return sent
}

function receive(state, connection, text) {
  let frame
  try { frame = JSON.parse(text) } catch { frame = text }
  state.chatWs.frames.push({ at: Date.now(), account: connection.account, frame })
  if (!frame || typeof frame !== 'object') return
  const me = state.users[connection.account]
  if (frame.type === 'chat_message') {
    const thread = chatThread(state, frame.thread_id)
    if (thread) postMessage(state, connection.account, thread, frame)
  } else if (frame.type === 'typing') {
    const thread = chatThread(state, frame.thread_id)
    if (!thread) return
    const members = participantsOf(thread)
    sendTo(state, userId => !same(userId, me.user_id) && members.some(m => same(m, userId)), {
      type: 'typing', thread_id: thread.id, user_id: me.user_id, user_nickname: me.nickname, is_typing: frame.is_typing !== false,
    })
  } else if (frame.type === 'mark_read') {
    markRead(state, frame.message_id)
  }
}

/**
 * Stores a message of the account in the thread and sends its "new_message"
 * to every connection of the thread's participants, the sender's included.
 * Attachments are media ids; the stored message carries their records.
 */
export function postMessage(state, account, thread, body) {
  const me = state.users[account]
  const members = participantsOf(thread)
  const ids = Array.isArray(body?.attachments) ? body.attachments : []
  const attachments = ids.map(id => uploadedMedia(state, id)).filter(Boolean)
  const message = {
    id: nextChatId(state),
    thread: thread.id,
    sender: me.user_id,
    sender_info: { id: me.user_id, nickname: me.nickname, avatar_url: null },
    content: typeof body?.content === 'string' ? body.content : '',
    message_type: attachments.length > 0 ? attachments[0].media_type : 'TEXT',
    timestamp: new Date().toISOString(),
    is_edited: false,
    is_read: false,
    attachments,
  }
  threadMessages(state, thread.id).push(message)
  sendTo(state, userId => members.some(m => same(m, userId)), {
    type: 'new_message',
    thread_id: thread.id,
    message_id: message.id,
    sender_id: me.user_id,
    sender_nickname: me.nickname,
    sender_avatar: null,
    content: message.content,
    message_type: message.message_type,
    timestamp: message.timestamp,
    attachments: message.attachments,
  })
  return message
}

function uploadedMedia(state, id) {
  const entry = Object.entries(state.chat.uploads).find(([name]) => name.split('.')[0] === String(id))
  if (!entry) return null
  const [name, file] = entry
  return { id: Number(id) || id, media_type: file.type === 'image/gif' ? 'GIF' : 'IMAGE', secure_url: `/media/chat/${name}`, size: file.data.length }
}

/** Marks a message read by its recipient and tells the author's connections; false when unknown. */
export function markRead(state, messageId) {
  for (const list of Object.values(state.chat.messages)) {
    const message = list.find(m => same(m.id, messageId))
    if (!message) continue
    message.is_read = true
    const author = message.sender ?? message.sender_id ?? message.sender_info?.id
    sendTo(state, userId => same(userId, author), { type: 'message_read', message_id: message.id })
    return true
  }
  return false
}

/** Takes over an upgrade of /ws/chat/: rejected, delayed or opened by the settings. */
export function upgradeChatSocket(state, wss, req, socket, head) {
  const settings = state.chatWs
  const url = new URL(req.url, 'http://fixture')
  const attempt = { at: Date.now(), query: url.search, account: settings.account, outcome: 'open', openedAt: null, closedAt: null }
  settings.attempts.push(attempt)
  if (settings.rejectNext > 0) {
    settings.rejectNext -= 1
    attempt.outcome = 'reject'
    return socket.destroy()
  }
  const account = settings.account
  const admit = () => wss.handleUpgrade(req, socket, head, (ws) => {
    const connection = { ws, account }
    attempt.openedAt = Date.now()
    settings.connections.add(connection)
    ws.on('message', data => receive(state, connection, data.toString()))
    ws.on('close', () => {
      settings.connections.delete(connection)
      attempt.closedAt = Date.now()
    })
  })
  if (settings.hold) {
    settings.held.push({ socket, admit: () => { if (!socket.destroyed) admit() } })
    return
  }
  if (settings.delayMs <= 0) return admit()
  const timer = setTimeout(() => {
    settings.timers.delete(timer)
    if (!socket.destroyed) admit()
  }, settings.delayMs)
  settings.timers.add(timer)
}

/** Ends every chat connection and pending handshake (the fixture closing). */
export function closeChatSockets(state) {
  for (const timer of state.chatWs.timers) clearTimeout(timer)
  state.chatWs.timers.clear()
  for (const { socket } of state.chatWs.held.splice(0)) socket.destroy()
  for (const { ws } of state.chatWs.connections) ws.terminate()
}

export function routes(state) {
  resetChatSocket(state)
  const push = (body) => {
    const accept = body?.account ? (_, c) => c.account === body.account : () => true
    const frames = Array.isArray(body?.frames) ? body.frames : [body?.frame]
    const spacing = Number(body?.spacingMs ?? 0)
    if (spacing <= 0) return frames.reduce((n, frame) => n + sendTo(state, accept, frame), 0)
    return new Promise((resolve) => {
      let sent = 0
      let next = 0
      const tick = () => {
        sent += sendTo(state, accept, frames[next])
        next += 1
        if (next < frames.length) setTimeout(tick, spacing)
        else resolve(sent)
      }
      tick()
    })
  }
  return table({
    'POST /__control/chat-ws': ({ body }) => {
      const settings = state.chatWs
      if (typeof body?.account === 'string') settings.account = body.account
      if (body?.rejectNext !== undefined) settings.rejectNext = Number(body.rejectNext)
      if (body?.delayMs !== undefined) settings.delayMs = Number(body.delayMs)
      if (body?.hold) settings.hold = true
      if (body?.release) {
        settings.hold = false
        for (const { admit } of settings.held.splice(0)) admit()
      }
      return [200, { ok: true }]
    },
    'POST /__control/chat-push': async ({ body }) => [200, { sent: await push(body) }],
    'POST /__control/chat-drop': () => {
      const dropped = state.chatWs.connections.size
      for (const { ws } of state.chatWs.connections) ws.terminate()
      return [200, { dropped }]
    },
    'GET /__control/chat-ws-log': () => [200, {
      open: state.chatWs.connections.size, attempts: state.chatWs.attempts, frames: state.chatWs.frames,
    }],
  })
}

export const reset = resetChatSocket
