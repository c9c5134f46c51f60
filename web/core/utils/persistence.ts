// Where persisted stores keep their state. A store names one of these in its
// `persist` option; the default is a session cookie.
import type { StorageLike } from 'pinia-plugin-persistedstate'

// What fn returns, or the fallback where the browser refuses (storage off,
// quota, a cookie jar that throws) or a stored text does not parse.
export function safe<T>(fn: () => T, fallback: T): T {
  try {
    return fn()
  } catch {
    return fallback
  }
}

// localStorage with every refusal swallowed. A store that keeps its state in
// parts of its own also removes and lists keys through it.
export const localStore = {
  getItem: (key: string): string | null => safe(() => window.localStorage.getItem(key), null),
  setItem: (key: string, value: string): void => safe(() => window.localStorage.setItem(key, value), undefined),
  removeItem: (key: string): void => safe(() => window.localStorage.removeItem(key), undefined),
  keys: (): string[] => safe(() => Object.keys(window.localStorage), [] as string[]),
}

function readCookie(key: string): string | null {
  const prefix = `${encodeURIComponent(key)}=`
  for (const part of safe(() => document.cookie, '').split(/;\s*/)) {
    if (part.startsWith(prefix)) return safe(() => decodeURIComponent(part.slice(prefix.length)), null)
  }
  return null
}

// A cookie with path "/" and no expiry, holding the percent-encoded JSON text.
// The desktop window's own origin keeps no cookies: a value that does not
// stick goes to localStorage under the same key instead.
export const cookieStore: StorageLike = {
  getItem: key => readCookie(key) ?? localStore.getItem(key),
  setItem: (key, value) => {
    safe(() => { document.cookie = `${encodeURIComponent(key)}=${encodeURIComponent(value)}; path=/; SameSite=Lax` }, undefined)
    if (readCookie(key) !== value) localStore.setItem(key, value)
  },
}
