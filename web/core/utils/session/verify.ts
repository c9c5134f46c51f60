// Checking the held token against the account API.
import type { AccountUser } from '../account'
import { useAuthStore } from '../../stores/auth'
import { getAccountUser } from '../../api/account'
import { filled } from '../present'

export interface SessionCheck {
  isAuthenticated: boolean
  data: AccountUser | undefined
  // No session stands: no token is held, or the backend refused it (401).
  // False when the check could not be made (no answer, a server failure):
  // the token may well hold, and only the backend's refusal ends it.
  refused: boolean
}

// Never throws, changes no store, logs nothing. The signal is that of the
// session checked (sessionLifetime()), so that its end cancels the check.
export async function verifySession(signal?: AbortSignal): Promise<SessionCheck> {
  if (!useAuthStore().signedIn) return { isAuthenticated: false, data: undefined, refused: true }
  const reply = await getAccountUser(signal)
  if (reply.ok) return { isAuthenticated: true, data: reply.data, refused: false }
  return { isAuthenticated: false, data: undefined, refused: reply.status === 401 }
}

// The account record stored by the last successful check, or null when none
// is held (the end of a session empties it, so a held one is this session's).
export function storedRecord(stored: AccountUser | Record<string, never> | null | undefined): AccountUser | null {
  if (!stored || typeof stored !== 'object' || !filled((stored as { id?: unknown }).id)) return null
  return stored as AccountUser
}
