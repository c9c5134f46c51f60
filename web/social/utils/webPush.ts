// Pure pieces of browser push: the server key's bytes and the labels a
// browser's device record carries.

/** A base64url key (padding optional) as its bytes. */
export function decodeServerKey(key: string): Uint8Array<ArrayBuffer> {
  let text = key
  while (text.length % 4 !== 0) text += '='
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'))
  const bytes = new Uint8Array(new ArrayBuffer(binary.length))
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i)
  return bytes
}

const hasWindow = () => typeof window !== 'undefined'
const currentAgent = () => (hasWindow() && typeof navigator !== 'undefined' ? navigator.userAgent ?? '' : null)

const PLATFORMS: Array<[RegExp, string]> = [
  [/iPad|iPhone|iPod/, 'ios-pwa'],
  [/Android/, 'android-browser'],
  [/Windows/, 'windows-browser'],
  [/Mac/, 'macos-browser'],
  [/Linux/, 'linux-browser'],
]

/** "linux-browser", "ios-pwa" …, "browser" for anything else; empty without a window. */
export function pushPlatformLabel(userAgent: string | null = currentAgent()): string {
  if (userAgent === null) return ''
  return PLATFORMS.find(([pattern]) => pattern.test(userAgent))?.[1] ?? 'browser'
}

// Edge names Chrome and Safari too, Chrome names Safari: the order matters.
const BROWSERS: Array<[string, string]> = [['Edg/', 'Edge'], ['Chrome/', 'Chrome'], ['Firefox/', 'Firefox'], ['Safari/', 'Safari']]

/** "Chrome on linux", "Safari on ios", "Browser on browser"; empty without a window. */
export function pushDeviceLabel(userAgent: string | null = currentAgent()): string {
  if (userAgent === null) return ''
  const browser = BROWSERS.find(([token]) => userAgent.includes(token))?.[1] ?? 'Browser'
  return `${browser} on ${pushPlatformLabel(userAgent).replace('-browser', '').replace('-pwa', '')}`
}

// The toast detail of each reason a subscription attempt ends with.
export const PUSH_REASON_TEXTS: Record<string, string> = {
  unsupported: 'Браузер не поддерживает push-уведомления',
  not_authenticated: 'Сначала войди в аккаунт',
  permission_denied: 'Ты запретил push в браузере. Разреши в настройках сайта.',
  no_service_worker: 'Service Worker ещё не активен — обнови страницу',
  subscribe_failed: 'Браузер отказался создать подписку',
  register_failed: 'Не удалось сохранить подписку на сервере',
  unsubscribe_failed: 'Браузер не смог отменить подписку',
}

export const pushReasonText = (reason: string | undefined): string => (reason ? PUSH_REASON_TEXTS[reason] ?? reason : '')
