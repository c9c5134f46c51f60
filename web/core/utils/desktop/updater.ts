// The shell's updater: the check and the install with its progress channel.
import { desktopBridge, invokeDesktop } from './bridge'

export interface DesktopUpdate {
  rid: number
  currentVersion: string
  version: string
  date?: string | null
  body?: string | null
  rawJson?: unknown
}

export type DownloadEvent =
  | { event: 'Started', data?: { contentLength?: number | null } }
  | { event: 'Progress', data: { chunkLength: number } }
  | { event: 'Finished' }

export function check(): Promise<DesktopUpdate | null> {
  return invokeDesktop<DesktopUpdate | null>('plugin:updater|check', {})
}

export async function downloadAndInstall(update: DesktopUpdate, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const bridge = desktopBridge()
  if (!bridge) throw new Error('not inside the desktop shell')
  const channel = new bridge.Channel(message => onEvent(message as DownloadEvent))
  await bridge.invoke('plugin:updater|download_and_install', { onEvent: channel, rid: update.rid })
}
