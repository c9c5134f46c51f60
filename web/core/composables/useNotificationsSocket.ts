// The one notifications socket of the page, opened with the access token,
// reconnecting after 2, 4, 8 … 60 s except after 1000 and 4401.
import { accessToken } from '../api/client'
import { getApiUrl } from '../utils/configs'
import { handleNotificationFrame } from '../utils/notificationFrame'
import { onSessionEnd } from '../utils/session/registry'

const NORMAL_CLOSE = 1000
const TOKEN_REFUSED = 4401
const MAX_DELAY_MS = 60_000

// Module-wide: one per page, shared by every caller.
const state = {
  socket: null as WebSocket | null,
  reconnectAttempts: 0,
  reconnectTimer: null as ReturnType<typeof setTimeout> | null,
}

export function notificationsSocketUrl(token: string): string | null {
  const origin = getApiUrl().replace(/\/$/, '')
  if (!origin) return null
  return `${origin.replace(/^http/, 'ws')}/ws/notifications/?token=${encodeURIComponent(token)}`
}

export function reconnectDelay(attempts: number): number {
  return Math.min(1000 * 2 ** attempts, MAX_DELAY_MS)
}

function cancelReconnect() {
  if (state.reconnectTimer !== null) clearTimeout(state.reconnectTimer)
  state.reconnectTimer = null
}

function scheduleReconnect() {
  cancelReconnect()
  state.reconnectAttempts += 1
  state.reconnectTimer = setTimeout(() => {
    state.reconnectTimer = null
    open()
  }, reconnectDelay(state.reconnectAttempts))
}

// The socket address carries the token; it never goes to the console.
function withoutToken(error: unknown, token: string): string {
  const text = error instanceof Error ? `${error.name}: ${error.message}` : String(error)
  return text.split(token).join('***').split(encodeURIComponent(token)).join('***')
}

function open() {
  const token = accessToken()
  if (!token) return
  const url = notificationsSocketUrl(token)
  if (!url) return
  let socket: WebSocket
  try {
    socket = new WebSocket(url)
  } catch (error) {
    console.error('Notifications WS create failed', withoutToken(error, token))
    scheduleReconnect()
    return
  }
  state.socket = socket
  socket.onopen = () => {
    if (state.socket === socket) state.reconnectAttempts = 0
  }
  socket.onmessage = (event: MessageEvent) => {
    if (state.socket !== socket) return
    let frame: unknown
    try {
      frame = JSON.parse(String(event.data))
    } catch (error) {
      console.warn('[notifications-ws] bad message', error)
      return
    }
    void handleNotificationFrame(frame)
  }
  socket.onerror = (event: Event) => {
    if (state.socket === socket) console.warn('Notifications WS error', event.type)
  }
  socket.onclose = (event: CloseEvent) => {
    // A socket let go by disconnect has no say any more.
    if (state.socket !== socket) return
    state.socket = null
    if (event.code !== NORMAL_CLOSE && event.code !== TOKEN_REFUSED) scheduleReconnect()
  }
}

function connect() {
  if (state.socket) return
  cancelReconnect()
  open()
}

function disconnect() {
  cancelReconnect()
  const socket = state.socket
  state.socket = null
  try {
    socket?.close(NORMAL_CLOSE, 'logout')
  } catch {
    // closing is best effort
  }
}

// Loaded with the first token; from then on every sign-out closes it.
onSessionEnd(disconnect)

export function useNotificationsSocket() {
  return {
    connect,
    disconnect,
    // For tests and diagnostics: whether a socket or a timer is held.
    status: () => ({ open: state.socket !== null, waiting: state.reconnectTimer !== null, attempts: state.reconnectAttempts }),
  }
}
