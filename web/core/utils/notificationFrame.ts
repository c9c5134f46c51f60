// One live frame from the notifications socket: a toast inside the desktop
// shell, then the counter (and a loaded inbox) read again.
//
// A backend may send frames in bursts of thousands. The reads after them are
// coalesced (one round in flight, at most one more queued, which covers every
// frame that came meanwhile), and within a window only the first few frames
// become toasts: the rest are counted and shown as one toast when the window
// ends.
import { useDesktopShell } from '../composables/useDesktopShell'
import { useNotificationsStore } from '../stores/notifications'
import { onSessionEnd } from './session/registry'
import { pluralRu } from './format'

export const BURST_TOASTS = 3
export const BURST_WINDOW_MS = 5000
export const DEFAULT_TOAST_TITLE = 'Норвалис'

// "Ещё 1 уведомление", "Ещё 3 уведомления", "Ещё 12 уведомлений".
export function moreNotificationsText(count: number): string {
  return `Ещё ${count} ${pluralRu(count, ['уведомление', 'уведомления', 'уведомлений'])}`
}

const toasts = {
  shown: 0,
  held: 0,
  timer: null as ReturnType<typeof setTimeout> | null,
}

function resetToasts() {
  if (toasts.timer !== null) clearTimeout(toasts.timer)
  toasts.timer = null
  toasts.shown = 0
  toasts.held = 0
}

function endToastWindow() {
  const held = toasts.held
  resetToasts()
  if (held > 0) void useDesktopShell().showNotification({ title: DEFAULT_TOAST_TITLE, body: moreNotificationsText(held) })
}

async function toast(title: string, body: string): Promise<void> {
  if (toasts.timer === null) toasts.timer = setTimeout(endToastWindow, BURST_WINDOW_MS)
  if (toasts.shown >= BURST_TOASTS) {
    toasts.held += 1
    return
  }
  toasts.shown += 1
  await useDesktopShell().showNotification({ title, body })
}

const reads = {
  started: 0,
  running: null as Promise<void> | null,
  queued: null as Promise<void> | null,
}

async function readRound(): Promise<void> {
  const store = useNotificationsStore()
  await store.fetchUnreadCount()
  if (store.initialized) {
    const size = Number(store.inboxPageSize)
    await store.fetchInbox({ page: 1, pageSize: Number.isFinite(size) && size > 0 ? size : 20, unreadOnly: false, append: false })
  }
}

function startRound(): Promise<void> {
  reads.started += 1
  const round = readRound().finally(() => { reads.running = null })
  reads.running = round
  return round
}

// A frame that came when `since` rounds had begun is covered by any round
// begun after it; else by the one queued behind the round in flight.
function readAgain(since: number): Promise<void> {
  if (reads.started > since) return reads.queued ?? reads.running ?? Promise.resolve()
  if (!reads.running) return startRound()
  if (!reads.queued) {
    reads.queued = reads.running.then(() => {
      reads.queued = null
      return startRound()
    })
  }
  return reads.queued
}

// A window of toasts belongs to the session it began in.
onSessionEnd(resetToasts)

export async function handleNotificationFrame(frame: unknown): Promise<void> {
  if (!frame || typeof frame !== 'object' || Array.isArray(frame)) return
  const { type, title, body } = frame as { type?: unknown, title?: unknown, body?: unknown }
  if (type !== 'notification') return
  const since = reads.started
  if (useDesktopShell().isDesktopShell) {
    await toast(typeof title === 'string' && title ? title : DEFAULT_TOAST_TITLE, typeof body === 'string' ? body : '')
  }
  await readAgain(since)
}
