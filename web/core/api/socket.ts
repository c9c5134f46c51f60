// The socket client: the only code that opens a WebSocket to the backend.
// One reconnect policy for every socket; each caller sets its waits, the
// close codes that end the retries and when it gives up. Usage in ./index.ts.
import { getApiUrl } from '../utils/configs'
import { encodeQuery, type Query } from './client'

export interface ReconnectPolicy {
  // The wait before reconnect n is min(baseMs × 2^n, capMs): 2 s, 4 s, … for 1000.
  baseMs: number
  capMs: number
  // Reconnects in a row (no open between them) before giving up; Infinity never does.
  maxAttempts: number
  // After these close codes nothing is scheduled until the caller connects again.
  finalCloseCodes: readonly number[]
  // Whether a socket the browser refuses to make is retried like a drop.
  retryFailedCreate: boolean
}

export type ReconnectCause = { closeCode: number } | 'create-failed'

// 'stop': the policy does not retry this cause; 'give-up': the attempts are spent.
export type Reconnect = { attempt: number, waitMs: number } | 'stop' | 'give-up'

// What follows a drop or a failed creation, given the reconnects already
// scheduled since the last open.
export function nextReconnect(policy: ReconnectPolicy, attempts: number, cause: ReconnectCause): Reconnect {
  if (cause === 'create-failed' ? !policy.retryFailedCreate : policy.finalCloseCodes.includes(cause.closeCode)) return 'stop'
  if (attempts >= policy.maxAttempts) return 'give-up'
  const attempt = attempts + 1
  return { attempt, waitMs: Math.min(policy.baseMs * 2 ** attempt, policy.capMs) }
}

// A socket address on the API origin (one trailing "/" dropped, http → ws,
// https → wss), or null when no origin is set.
export function socketAddress(path: string, query?: Query): string | null {
  const origin = getApiUrl().replace(/\/$/, '')
  if (!origin) return null
  return `${origin.replace(/^http/, 'ws')}${path}${encodeQuery(query)}`
}

export interface SocketHooks {
  // Every open; `reopened` is false for the first one of this client.
  open?: (reopened: boolean) => void
  frame?: (frame: unknown) => void
  // A text message that is not JSON; it is dropped and the socket stays.
  badFrame?: (error: unknown) => void
  error?: (event: Event) => void
  close?: (event: CloseEvent) => void
  createFailed?: (error: unknown) => void
  retry?: (waitMs: number, attempt: number) => void
  giveUp?: () => void
}

export interface SocketOptions extends SocketHooks {
  // Read at each open, so a reconnect takes the settings (and token) of that
  // moment; null opens nothing and schedules nothing.
  address: () => string | null
  policy: ReconnectPolicy
  // What disconnect closes with; without it the browser's plain close.
  closeWith?: { code: number, reason: string }
}

export interface SocketClient {
  // Nothing while a socket is held; otherwise cancels a pending wait and opens.
  connect(): void
  // Cancels a pending wait, closes and lets go of the socket; its late events change nothing.
  disconnect(): void
  // Sends the frame as JSON when the socket is open; false otherwise.
  send(frame: unknown): boolean
  status(): { held: boolean, waiting: boolean, attempts: number }
}

export function createSocket(options: SocketOptions): SocketClient {
  const { policy } = options
  let socket: WebSocket | null = null
  let timer: ReturnType<typeof setTimeout> | null = null
  // Reconnects since the last open; disconnect leaves it as it is.
  let attempts = 0
  let openedBefore = false

  function cancelWait() {
    if (timer !== null) clearTimeout(timer)
    timer = null
  }

  function reconnect(cause: ReconnectCause) {
    const next = nextReconnect(policy, attempts, cause)
    if (next === 'stop') return
    if (next === 'give-up') {
      options.giveUp?.()
      return
    }
    cancelWait()
    attempts = next.attempt
    options.retry?.(next.waitMs, next.attempt)
    timer = setTimeout(() => {
      timer = null
      open()
    }, next.waitMs)
  }

  function open() {
    const address = options.address()
    if (!address) return
    let opened: WebSocket
    try {
      opened = new WebSocket(address)
    } catch (error) {
      options.createFailed?.(error)
      reconnect('create-failed')
      return
    }
    socket = opened
    // Events of a socket that is no longer the current one change nothing.
    opened.onopen = () => {
      if (socket !== opened) return
      attempts = 0
      const reopened = openedBefore
      openedBefore = true
      options.open?.(reopened)
    }
    opened.onmessage = (event: MessageEvent) => {
      if (socket !== opened) return
      let frame: unknown
      try {
        frame = JSON.parse(String(event.data))
      } catch (error) {
        options.badFrame?.(error)
        return
      }
      options.frame?.(frame)
    }
    opened.onerror = (event: Event) => {
      if (socket === opened) options.error?.(event)
    }
    opened.onclose = (event: CloseEvent) => {
      if (socket !== opened) return
      socket = null
      options.close?.(event)
      reconnect({ closeCode: event.code })
    }
  }

  return {
    connect() {
      if (socket) return
      cancelWait()
      open()
    },
    disconnect() {
      cancelWait()
      const current = socket
      socket = null
      try {
        if (options.closeWith) current?.close(options.closeWith.code, options.closeWith.reason)
        else current?.close()
      } catch {
        // closing is best effort; the socket is let go either way
      }
    },
    send(frame: unknown) {
      if (!socket || socket.readyState !== WebSocket.OPEN) return false
      socket.send(JSON.stringify(frame))
      return true
    },
    status: () => ({ held: socket !== null, waiting: timer !== null, attempts }),
  }
}
