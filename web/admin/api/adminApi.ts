// The moderator API's one request helper. Each call sends its own request
// (one more at once for a GET that met a passing failure) and answers with
// its own result; it never throws and shows nothing. A 401 ends the session
// and opens the sign-in page, once however many calls meet it together.
import { shallowRef, type Ref } from 'vue'
import { apiRequest, apiPath, accessToken, type ApiPath, type ApiResult } from '#core/api'
import { endSession } from '#core/utils/session'

export type AdminMethod = 'GET' | 'POST' | 'PATCH'

export interface AdminError {
  // The HTTP status; 500 when no answer came, 0 when the path was refused
  // before sending (an id that is not one segment).
  statusCode: number
  // The failed reply's body, when it had one.
  data?: unknown
  message: string
}

export interface AdminResult<T> {
  data: Ref<T | null>
  pending: Ref<boolean>
  error: Ref<AdminError | null>
  refresh: () => Promise<void>
}

// Statuses a read is sent again for, at once; no answer at all counts too.
const PASSING = new Set([408, 409, 425, 429, 500, 502, 503, 504])

// An id from an address or a reply as exactly one path segment:
// adminPath`users/${id}/`. "", "." and ".." are refused, and nothing is sent.
export const adminPath = apiPath

// A read's own address: `_` with the time in milliseconds.
export function stamped(path: string | ApiPath, now = Date.now()): string | ApiPath {
  const text = typeof path === 'string' ? path : path.text
  const next = `${text}${text.includes('?') ? '&' : '?'}_=${now}`
  return typeof path === 'string' ? next : { text: next, invalid: path.invalid }
}

let signingOut: Promise<void> | null = null

// The sign-out of an expired session. A 401 that answers a token the store no
// longer holds (another call already signed out, or a new session began)
// changes nothing.
function signOutOnce(tokenSent: string | null): Promise<void> {
  if (signingOut) return signingOut
  if (accessToken() !== tokenSent) return Promise.resolve()
  signingOut = (async () => {
    try {
      await endSession({ signIn: true })
    } catch {
      // The navigation is the router's; a refused move leaves the page as it is.
    } finally {
      signingOut = null
    }
  })()
  return signingOut
}

// The message is the one for a person (the request client's rule): the
// backend's own words, else "" and the page's own text.
function toError(reply: Exclude<ApiResult<unknown>, { ok: true }>): AdminError {
  const message = reply.userMessage ?? ''
  if (reply.reason === 'invalid-path') return { statusCode: 0, message }
  if (reply.status === 0) return { statusCode: 500, message }
  const error: AdminError = { statusCode: reply.status, message }
  if (reply.data !== undefined) error.data = reply.data
  return error
}

export async function useAdminApi<T = unknown>(path: string | ApiPath, method: AdminMethod = 'GET', body: object | null = null): Promise<AdminResult<T>> {
  const data = shallowRef<T | null>(null)
  const pending = shallowRef(false)
  const error = shallowRef<AdminError | null>(null)

  const write = method !== 'GET'
  const headers: Record<string, string> = { 'Content-Type': 'application/json' }
  if (write) headers.Accept = 'application/json'

  async function send(): Promise<ApiResult<T>> {
    const tokenSent = accessToken()
    const reply = await apiRequest<T>('admin', path, { method, headers, body: write ? body ?? undefined : undefined })
    if (!reply.ok && reply.status === 401) await signOutOnce(tokenSent)
    return reply
  }

  async function refresh(): Promise<void> {
    pending.value = true
    let reply = await send()
    if (!reply.ok && !write && reply.reason !== 'invalid-path' && reply.status !== 401
      && (reply.status === 0 || PASSING.has(reply.status))) {
      reply = await send()
    }
    if (reply.ok) {
      data.value = (reply.data ?? null) as T | null
      error.value = null
    } else {
      data.value = null
      error.value = toError(reply)
    }
    pending.value = false
  }

  await refresh()
  return { data, pending, error, refresh }
}
