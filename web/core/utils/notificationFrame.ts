// One live frame from the notifications socket: a toast inside the desktop
// shell, then the counter (and a loaded inbox) read again.
import { useDesktopShell } from '../composables/useDesktopShell'
import { useNotificationsStore } from '../stores/notifications'

export async function handleNotificationFrame(frame: unknown): Promise<void> {
  if (!frame || typeof frame !== 'object' || Array.isArray(frame)) return
  const { type, title, body } = frame as { type?: unknown, title?: unknown, body?: unknown }
  if (type !== 'notification') return
  const shell = useDesktopShell()
  if (shell.isDesktopShell) {
    await shell.showNotification({
      title: typeof title === 'string' && title ? title : 'Норвалис',
      body: typeof body === 'string' ? body : '',
    })
  }
  const store = useNotificationsStore()
  await store.fetchUnreadCount()
  if (store.initialized) {
    const size = Number(store.inboxPageSize)
    void store.fetchInbox({ page: 1, pageSize: Number.isFinite(size) && size > 0 ? size : 20, unreadOnly: false, append: false })
  }
}
