// One pass of the live notifications: with a token, register the desktop
// device and connect; without one, disconnect.
import { useAuthStore } from '../stores/auth'
import { accessToken } from '../api/client'
import { useDesktopShell } from '../composables/useDesktopShell'
import { useNotificationsSocket } from '../composables/useNotificationsSocket'
import { registerDesktopDevice } from './desktop/device'

export async function notificationsPass(previousToken?: string | null): Promise<void> {
  const auth = useAuthStore()
  const socket = useNotificationsSocket()
  if (!auth.signedIn) {
    socket.disconnect()
    return
  }
  // Another account: the socket opened with the old token would keep
  // delivering that account's notifications, so it is opened anew.
  if (previousToken && previousToken !== accessToken()) socket.disconnect()
  await registerDesktopDevice(auth, useDesktopShell())
  socket.connect()
}
