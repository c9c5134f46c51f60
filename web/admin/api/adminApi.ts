// The moderator API's one request helper: the request client's call with
// the panel's rules. Each call sends its own request (one more at once for
// a GET that met a passing failure) and answers with its own result; it
// never throws and shows nothing. A 401 ends the session and opens the
// sign-in page, once however many calls meet it together.
import { apiRequest, apiPath, accessToken, type ApiPath, type ApiResult, type Query } from '#core/api'
import { endSession } from '#core/utils/session'

export type AdminMethod = 'GET' | 'POST' | 'PATCH'

export interface AdminRequest {
  method?: AdminMethod
  // A plain object sent as JSON; writes only.
  body?: object | null
  query?: Query
}

// Statuses a read is sent again for, at once; no answer at all counts too.
const PASSING = new Set([408, 409, 425, 429, 500, 502, 503, 504])

// An id from an address or a reply as exactly one path segment:
// adminPath`users/${id}/`. "", "." and ".." are refused, and nothing is sent.
export const adminPath = apiPath

// Every read of the panel has an address of its own: `_` with the time in
// milliseconds, after the read's own parameters.
export const stamp = (query: Query = {}, now = Date.now()): Query => ({ ...query, _: now })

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

const passing = (reply: ApiResult<unknown>): boolean =>
  !reply.ok && reply.reason !== 'invalid-path' && reply.status !== 401 && (reply.status === 0 || PASSING.has(reply.status))

export async function useAdminApi<T = unknown>(path: string | ApiPath, request: AdminRequest = {}): Promise<ApiResult<T>> {
  const method = request.method ?? 'GET'
  const write = method !== 'GET'
  const headers: Record<string, string> = { 'Content-Type': 'application/json' }
  if (write) headers.Accept = 'application/json'

  async function send(): Promise<ApiResult<T>> {
    const tokenSent = accessToken()
    const reply = await apiRequest<T>('admin', path, {
      // The panel's queries are form-encoded (a blank as "+").
      method, headers, query: request.query, queryEncoding: 'form', body: write ? request.body ?? undefined : undefined,
    })
    if (!reply.ok && reply.status === 401) await signOutOnce(tokenSent)
    return reply
  }

  const reply = await send()
  return !write && passing(reply) ? send() : reply
}

// A one-shot read, stamped.
export const getStamped = <T>(path: string | ApiPath, query?: Query): Promise<ApiResult<T>> =>
  useAdminApi<T>(path, { query: stamp(query) })

// A reply's data, or null after a failure or an empty body.
export const dataOf = <T>(reply: ApiResult<T>): T | null => (reply.ok ? reply.data ?? null : null)
