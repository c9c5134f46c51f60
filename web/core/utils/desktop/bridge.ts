// The shell's bridge object on the page's window. The name must match
// bridge_global in src/bridge/names.hpp.
export const DESKTOP_BRIDGE_GLOBAL = '__NORVALIS_BRIDGE__'

export interface DesktopChannel {
  id: number
  onmessage: (message: unknown) => void
}

export interface DesktopBridge {
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>
  Channel: new (onmessage?: (message: unknown) => void) => DesktopChannel
}

// The bridge object when the page runs inside the desktop shell, else none.
export function desktopBridge(): DesktopBridge | undefined {
  if (typeof window === 'undefined') return undefined
  const bridge = (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_GLOBAL]
  return bridge && typeof bridge === 'object' ? bridge as DesktopBridge : undefined
}

// One bridge command; rejects with the shell's error text.
export function invokeDesktop<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = desktopBridge()
  if (!bridge) return Promise.reject(new Error('not inside the desktop shell'))
  return bridge.invoke<T>(cmd, args)
}
