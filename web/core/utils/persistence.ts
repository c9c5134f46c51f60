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

// The stores of the signed-in account keep their copies (the library, the
// friends lists, the user record) in the localStorage that every tab of the
// browser shares, under the token that the auth store keeps there. A copy is
// marked with the account it belongs to and read only for that account; a
// tab writes one only while the token it holds is the stored one, so a tab
// that another tab signed out (or over) writes nothing of its account.
interface SessionTokens {
  // The token this tab holds.
  held: () => string | null
  // The token of the stored session, which every tab shares.
  stored: () => string | null
  // No other tab has changed the stored session since this tab last read or
  // wrote it: until this tab follows such a change, it writes nothing.
  inStep: () => boolean
}

let tokens: SessionTokens = { held: () => null, stored: () => null, inStep: () => true }

/** Set by the auth store, which alone reads the token. */
export function tieAccountCopiesTo(owner: SessionTokens): void {
  tokens = owner
}

// Names the account without keeping its token: a short hash of it ('' for none).
function accountMark(token: string | null): string {
  if (token === null) return ''
  let hash = 0x811c9dc5
  for (let i = 0; i < token.length; i++) hash = Math.imul(hash ^ token.charCodeAt(i), 0x01000193)
  return (hash >>> 0).toString(36)
}

// Each copy's mark beside it.
const markKey = (key: string): string => `account-of:${key}`

const writable = (): boolean => safe(tokens.inStep, false)

// For the parts of a copy that its marked key names: written under the same rule, not marked.
export const accountParts = {
  getItem: localStore.getItem,
  setItem: (key: string, value: string): void => { if (writable()) localStore.setItem(key, value) },
  removeItem: (key: string): void => { if (writable()) localStore.removeItem(key) },
  keys: localStore.keys,
}

export const accountStore = {
  getItem: (key: string): string | null => {
    const text = localStore.getItem(key)
    return text !== null && localStore.getItem(markKey(key)) === accountMark(safe(tokens.stored, null)) ? text : null
  },
  setItem: (key: string, value: string): void => {
    if (!writable()) return
    localStore.setItem(key, value)
    localStore.setItem(markKey(key), accountMark(safe(tokens.held, null)))
  },
  removeItem: (key: string): void => {
    if (!writable()) return
    localStore.removeItem(key)
    localStore.removeItem(markKey(key))
  },
  keys: localStore.keys,
}
