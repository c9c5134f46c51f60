import { invokeDesktop } from '../desktopBridge'

export async function relaunch(): Promise<void> {
  await invokeDesktop('plugin:process|restart')
}
