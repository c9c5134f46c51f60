// Desktop toasts. Inside the shell the page's notification constructor sends
// "plugin:notification|notify" and returns at once.
import { invokeDesktop } from './bridge'

export interface ToastOptions {
  title: string
  body: string
  icon?: string
}

export function sendNotification(options: ToastOptions): void {
  const { title, ...rest } = options
  // eslint-disable-next-line no-new
  new Notification(title, rest)
}

export async function isPermissionGranted(): Promise<boolean> {
  return (await invokeDesktop<boolean | null>('plugin:notification|is_permission_granted')) === true
}

export async function requestPermission(): Promise<string> {
  return invokeDesktop<string>('plugin:notification|request_permission')
}
