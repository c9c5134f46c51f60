// The session: checking the held token, and ending it.
import type { AccountUser } from '../account'
import { configs } from '../configs'
import { useAuthStore } from '../../stores/auth'

export interface SessionCheck {
  isAuthenticated: boolean
  data: AccountUser | undefined
}

// Checks the stored token against the account API. Never throws, changes no
// store, logs nothing: a refused token and an unreachable backend look the same.
export async function verifySession(): Promise<SessionCheck> {
  const token = useAuthStore().accessToken
  if (!token) return { isAuthenticated: false, data: undefined }
  try {
    const data = await $fetch<AccountUser>(`${configs().baseUrl}user/`, {
      headers: { 'Content-Type': 'application/json', 'Authorization': `Bearer ${token}` },
      retry: 0,
    })
    return { isAuthenticated: true, data }
  } catch {
    return { isAuthenticated: false, data: undefined }
  }
}

