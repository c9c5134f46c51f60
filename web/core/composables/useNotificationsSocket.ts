// The one notifications socket of the page, opened with the access token,
// reconnecting after 2, 4, 8 … 60 s except after 1000 and 4401.
import { accessToken } from '../api/client'
import { createSocket, socketAddress, type ReconnectPolicy } from '../api/socket'
import { handleNotificationFrame } from '../utils/notificationFrame'
import { onSessionEnd } from '../utils/session/registry'

// 1000: a normal close, our own "logout" included; 4401: the backend refused
// the token. After either the socket stays down until the next connect.
export const NOTIFICATIONS_POLICY: ReconnectPolicy = {
  baseMs: 1000,
  capMs: 60_000,
  maxAttempts: Infinity,
  finalCloseCodes: [1000, 4401],
  retryFailedCreate: true,
}

export function notificationsSocketUrl(token: string): string | null {
  return socketAddress('/ws/notifications/', { token })
}

// The socket address carries the token; it never goes to the console.
function withoutToken(error: unknown, token: string | null): string {
  const text = error instanceof Error ? `${error.name}: ${error.message}` : String(error)
  return token ? text.split(token).join('***').split(encodeURIComponent(token)).join('***') : text
}

// Module-wide: one per page, shared by every caller.
const socket = createSocket({
  address: () => {
    const token = accessToken()
    return token ? notificationsSocketUrl(token) : null
  },
  policy: NOTIFICATIONS_POLICY,
  closeWith: { code: 1000, reason: 'logout' },
  frame: (frame) => { void handleNotificationFrame(frame) },
  badFrame: error => console.warn('[notifications-ws] bad message', error),
  error: event => console.warn('Notifications WS error', event.type),
  createFailed: error => console.error('Notifications WS create failed', withoutToken(error, accessToken())),
})

// Loaded with the first token; from then on every sign-out closes it.
onSessionEnd(socket.disconnect)

export function useNotificationsSocket() {
  return {
    connect: socket.connect,
    disconnect: socket.disconnect,
    // For tests and diagnostics: whether a socket or a timer is held.
    status: () => {
      const { held, waiting, attempts } = socket.status()
      return { open: held, waiting, attempts }
    },
  }
}
