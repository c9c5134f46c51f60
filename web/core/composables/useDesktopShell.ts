// What the client does with the desktop shell: detection, the installation
// id and platform label of desktop device registration, and desktop toasts.
// In a plain browser the toast reports false; the id and label still work.
import { desktopBridge } from '../utils/desktop/bridge'
import type { ToastOptions } from '../utils/desktop/notification'

export const INSTALLATION_ID_KEY = 'nrvls_hub_installation_id'

const SHELL_WORD = 'hub'
export const PLATFORM_LABELS = {
  windows: `windows-${SHELL_WORD}`,
  macos: `macos-${SHELL_WORD}`,
  linux: `linux-${SHELL_WORD}`,
  generic: `${SHELL_WORD}-desktop`,
} as const

export interface DesktopShell {
  isDesktopShell: boolean
  getInstallationId: () => string
  showNotification: (options: { title?: string, body?: string, icon?: string }) => Promise<boolean>
  platformLabel: () => string
}

function hex(count: number): string {
  const bytes = new Uint8Array(count)
  if (globalThis.crypto?.getRandomValues) globalThis.crypto.getRandomValues(bytes)
  else for (let i = 0; i < count; i++) bytes[i] = Math.floor(Math.random() * 256)
  return Array.from(bytes, b => (b & 15).toString(16)).join('')
}

export function makeUuid(): string {
  if (typeof globalThis.crypto?.randomUUID === 'function') return globalThis.crypto.randomUUID()
  const digits = hex(31)
  let at = 0
  return 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx'.replace(/[xy]/g, (c) => {
    const d = parseInt(digits[at++], 16)
    return (c === 'x' ? d : 8 + (d & 3)).toString(16)
  })
}

function getInstallationId(): string {
  if (typeof window === 'undefined') return ''
  try {
    const stored = window.localStorage.getItem(INSTALLATION_ID_KEY)
    if (stored) return stored
    const made = makeUuid()
    window.localStorage.setItem(INSTALLATION_ID_KEY, made)
    return made
  } catch {
    return makeUuid() // storage refused: an id all the same, a new one each time
  }
}

function platformLabel(): string {
  if (typeof window === 'undefined') return PLATFORM_LABELS.generic
  const agent = window.navigator?.userAgent ?? ''
  if (agent.includes('Windows')) return PLATFORM_LABELS.windows
  if (agent.includes('Mac')) return PLATFORM_LABELS.macos
  if (agent.includes('Linux')) return PLATFORM_LABELS.linux
  return PLATFORM_LABELS.generic
}

async function showNotification(isDesktopShell: boolean, options: { title?: string, body?: string, icon?: string }): Promise<boolean> {
  if (!isDesktopShell) return false
  try {
    const toasts = await import('../utils/desktop/notification')
    const toast: ToastOptions = { title: options.title || 'Норвалис', body: options.body || '' }
    if (options.icon) toast.icon = options.icon
    try {
      // Sent before any permission question: the shell shows toasts without one.
      toasts.sendNotification(toast)
      return true
    } catch {
      let permitted = await toasts.isPermissionGranted().catch(() => false)
      if (!permitted) permitted = (await toasts.requestPermission().catch(() => '')) === 'granted'
      if (!permitted) return false
      toasts.sendNotification(toast)
      return true
    }
  } catch (error) {
    console.error('[desktop-shell] notification failed:', error)
    return false
  }
}

export function useDesktopShell(): DesktopShell {
  const isDesktopShell = desktopBridge() !== undefined
  return {
    isDesktopShell,
    getInstallationId,
    showNotification: options => showNotification(isDesktopShell, options),
    platformLabel,
  }
}
