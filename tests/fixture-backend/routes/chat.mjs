// Chat service as the left bar reads it: the friend requests and the threads
// of the signed-in account. A test fills them with POST /__control/chat;
// failures (status, body, dropped connections) come from /__control/fail.
import { accountOfToken } from '../auth.mjs'
import { table } from './table.mjs'

export function resetChat(state) {
  state.chat = { incoming: [], outgoing: [], threads: [] }
}

const unauthorized = [401, { detail: 'Учетные данные не были предоставлены.' }]

export function chatRoutes(state) {
  resetChat(state)
  const who = req => accountOfToken(state, req.headers.authorization)
  return {
    'GET /api/chat/friends/requests/': ({ req }) => (who(req)
      ? [200, { incoming: state.chat.incoming, outgoing: state.chat.outgoing }]
      : unauthorized),
    'GET /api/chat/threads/': ({ req }) => (who(req) ? [200, state.chat.threads] : unauthorized),
    'POST /__control/chat': ({ body }) => {
      for (const key of ['incoming', 'outgoing', 'threads']) {
        if (Array.isArray(body?.[key])) state.chat[key] = body[key]
      }
      return [200, { ok: true }]
    },
  }
}

export const routes = state => table(chatRoutes(state))
export const reset = resetChat
