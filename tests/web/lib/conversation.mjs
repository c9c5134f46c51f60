// One conversation in a page test: the fixture's regular account and its
// friend, their thread and messages, live frames, and the page on a thread.
import { open, seedSession, waitFor } from './browser.mjs'

export const ME = 1 // the fixture's regular account
export const FRIEND = 42
export const friend = { id: FRIEND, nickname: 'Alpha' }
export const direct = (id, extra = {}) => ({ id, thread_type: 'DIRECT', participants: [ME, FRIEND], participants_info: [{ id: ME, nickname: 'player' }, friend], unread_count: 0, ...extra })
export const fromFriend = (id, timestamp, extra = {}) => ({ id, thread: 1, sender: FRIEND, sender_info: friend, content: `m${id}`, message_type: 'TEXT', timestamp, ...extra })
export const newMessage = (id, extra = {}) => ({
  type: 'new_message', thread_id: 1, message_id: id, sender_id: FRIEND, sender_nickname: 'Alpha', sender_avatar: null,
  content: `live ${id}`, message_type: 'TEXT', timestamp: new Date().toISOString(), ...extra,
})
export const at = (daysBack, hours, minutes = 0) => {
  const d = new Date()
  d.setDate(d.getDate() - daysBack)
  d.setHours(hours, minutes, 0, 0)
  return d.toISOString()
}
// A moment before now: history that live messages, stamped now, come after
// at any hour (just after midnight "today" has no room for the past).
export const minutesAgo = minutes => new Date(Date.now() - minutes * 60_000).toISOString()
export const bubbles = page => page.locator('[data-testid=message-row]')
export const shownIds = page => bubbles(page).evaluateAll(els => els.map(e => e.dataset.messageId))
export const row = (page, id) => page.locator(`[data-testid=message-row][data-message-id="${id}"]`)
// How far the messages pane is scrolled from its end, in pixels.
export const fromEnd = page => page.locator('[data-testid=messages-pane]').evaluate(p => p.scrollHeight - p.scrollTop - p.clientHeight)

// What the fixture of `world()` saw, and the page on a thread.
export function conversationWorld(world) {
  const sent = (method, path) => world().fixture.state.requests.filter(r => r.method === method && r.path === path)
  const markReads = () => world().fixture.state.requests.filter(r => r.method === 'POST' && /^\/api\/chat\/messages\/[^/]+\/mark-read\/$/.test(r.path))
  const socketLog = () => world().fixture.state.chatWs
  const socketOpen = () => waitFor(() => socketLog().connections.size === 1)
  const push = frame => world().fixture.control('chat-push', { frame })

  async function openThread(path, { chat = {}, socket, viewport, wait = 'list' } = {}) {
    await world().fixture.control('chat', chat)
    if (socket) await world().fixture.control('chat-ws', socket)
    const page = await world().page(viewport ? { context: { viewport } } : {})
    await seedSession(page, world().fixture.state.tokens.regular)
    await open(page, world().web.url, path)
    if (wait === 'list') {
      await page.locator('[data-testid=messages-pane]').waitFor()
      await page.locator('[data-testid=messages-skeleton]').waitFor({ state: 'detached' })
    }
    return page
  }

  return { sent, markReads, socketLog, socketOpen, push, openThread }
}
