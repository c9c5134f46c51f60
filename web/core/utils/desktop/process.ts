import { invokeDesktop } from './bridge'

export async function relaunch(): Promise<void> {
  await invokeDesktop('plugin:process|restart')
}
