// Inside the desktop shell this installation is one of the user's
// notification devices, keyed by its installation id.
import type { DesktopShell } from '../../composables/useDesktopShell'
import { orThrow } from '../../api/client'
import { registerDevice } from '../../api/notifications'

export const DESKTOP_DEVICE_LABEL = 'Норвалис Десктоп'

export async function registerDesktopDevice(auth: { signedIn: boolean }, shell: DesktopShell): Promise<void> {
  if (!shell.isDesktopShell || !auth.signedIn) return
  try {
    orThrow(await registerDevice({ provider: 'websocket', token: shell.getInstallationId(), platform: shell.platformLabel(), device_label: DESKTOP_DEVICE_LABEL }))
  } catch (error) {
    console.error('Desktop device registration failed:', error)
  }
}
