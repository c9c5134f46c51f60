// Checking the held token against the account API.
import type { AccountUser } from '../account'
import { useAuthStore } from '../../stores/auth'
import { getAccountUser } from '../../api/account'

export interface SessionCheck {
  isAuthenticated: boolean
  data: AccountUser | undefined
}

// Never throws, changes no store, logs nothing: a refused token and an
// unreachable backend look the same.
export async function verifySession(): Promise<SessionCheck> {
  if (!useAuthStore().signedIn) return { isAuthenticated: false, data: undefined }
  const reply = await getAccountUser()
  return reply.ok ? { isAuthenticated: true, data: reply.data } : { isAuthenticated: false, data: undefined }
}
