// The request client: the only code that sends an HTTP request to the backend.
// Usage and the result shape are described in ./index.ts.
import type { Ref } from 'vue'
import { configs } from '../utils/configs'
import { useAuthStore } from '../stores/auth'
import { endSession, SIGN_IN_PAGE } from '../utils/session/end'
import { sessionLifetime } from './lifetime'

// 'api' is the API root itself, for the lists that sit directly under /api/.
export type Service = 'account' | 'sso' | 'game' | 'chat' | 'notifications' | 'support' | 'ecosystem' | 'admin' | 'api'
export type Method = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE'
export type QueryValue = string | number | boolean | null | undefined
export type Query = Record<string, QueryValue | readonly QueryValue[]>

// What an expired session does to the page, decided per endpoint:
// 'keep'             a 401 or 403 is an ordinary failure of the request;
// 'end-on-401'       a 401 ends the session (every account store emptied);
// 'sign-in-on-401'   a 401 ends the session and shows the sign-in page, which
//                    leads back here: for a save the player would otherwise
//                    believe stored;
// 'sign-in-on-403'   a 403 moves the whole page to the sign-in page, whose
//                    guard then decides whether the token still holds.
export type SessionRule = 'keep' | 'end-on-401' | 'sign-in-on-401' | 'sign-in-on-403'

export interface RequestOptions {
  method?: Method
  query?: Query
  // 'form': a blank as "+", for endpoints whose protocol is form-encoded.
  queryEncoding?: QueryEncoding
  // A plain object or array goes as JSON (with its Content-Type), a FormData
  // as multipart (the browser writes the boundary), a text as it stands.
  body?: unknown
  // Extra headers; Authorization is the client's own and cannot be given here.
  headers?: Record<string, string>
  // The bearer token of the auth store, read at each call; false sends none.
  auth?: boolean
  signal?: AbortSignal
  credentials?: RequestCredentials
  // The request outlives the page that sends it (its unload does not cancel it).
  keepalive?: boolean
  session?: SessionRule
  // A request that carries the token belongs to that token's session, and
  // its answer is never handed to anyone once that session ended or another
  // token is held. A read is then cancelled and asked again, once, under the
  // session now held (without a token for a visitor), unless the caller's own
  // signal has ended too; a write still reaches the backend, and its caller
  // gets the failure 'session-ended'. True only where the answer itself must
  // still be seen after the end.
  outlivesSession?: boolean
}

// 'session-ended': the request carried the token of a session that ended
// while it was out, so its answer is no one's: a write's outcome is not
// known, and a read asked again met the end of the next session as well.
export type FailureReason = 'http' | 'network' | 'aborted' | 'invalid-body' | 'invalid-path' | 'session-ended'

export interface ApiSuccess<T> {
  ok: true
  status: number
  // The parsed JSON reply; undefined when the reply had no body.
  data: T
}

export interface ApiFailure {
  ok: false
  // The HTTP status, or 0 when no answer came (dropped connection, abort, refused path).
  status: number
  reason: FailureReason
  // The reply's body (parsed JSON, else its text) when an answer came with one.
  data: unknown
  // For the console: method, path and status; never the token.
  message: string
  // For a person: the backend's own words about the failure, never the
  // request line; undefined when the reply said nothing a person can read
  // (a bare status, no answer), so the caller shows its own text.
  userMessage?: string
  // What the browser threw when no answer came.
  cause?: unknown
}

export type ApiResult<T> = ApiSuccess<T> | ApiFailure

// The views of the one result, for the callers whose contract keeps another
// form of it. Each is made from an ApiResult, never from a reply of its own.

// Plain {data, status, ok}, `data` typed alike on both sides: the chat
// client's contract. Every ApiResult<T> fits ApiResultPlain<unknown>.
export interface ApiResultPlain<T> {
  data: T
  status: number
  ok: boolean
}

// A failure as a page keeps it: `message` for a person ("" when the backend
// said nothing a person can read, so `message || own text` gives the page's
// text), `line` for the console, and the status and body when an answer came.
export interface ApiFailureView {
  message: string
  line: string
  status?: number
  data?: unknown
}

export function failureView(failure: ApiFailure): ApiFailureView {
  // The reply's body and status, never the request's headers.
  return { message: failure.userMessage ?? '', line: failure.message, status: failure.status === 0 ? undefined : failure.status, data: failure.data }
}

// The result in reactive cells, for a page that renders a request as it goes
// (useApi): the data of the last success, the failure of the last run.
export interface ApiResultCells<T> {
  data: Ref<T | undefined>
  pending: Ref<boolean>
  error: Ref<ApiFailureView | undefined>
  refresh: () => Promise<void>
}

export { SIGN_IN_PAGE }

export { JSON_HEADERS } from './headers'

// Each service's base address; built at each call from the runtime settings.
export function serviceBase(service: Service): string {
  const c = configs()
  switch (service) {
    case 'account': return c.baseUrl
    case 'sso': return c.ssoUrl
    case 'admin': return c.adminUrl
    case 'api': return `${c.serverUrl}/api/`
    default: return `${c.serverUrl}/api/${service}/`
  }
}

// The held access token, or null. The socket clients read it through this too.
export function accessToken(): string | null {
  const token = useAuthStore().accessToken
  return typeof token === 'string' && token !== '' ? token : null
}

// A path with its ids in place: each interpolated value becomes exactly one
// encoded segment, so an id can never step into another endpoint. "", "."
// and ".." (and anything not a text or a finite number) are refused: the
// request is then not sent and answers a failure with reason 'invalid-path'.
export interface ApiPath {
  readonly text: string
  readonly invalid: boolean
}

export function apiPath(strings: TemplateStringsArray, ...ids: unknown[]): ApiPath {
  let text = strings[0]
  let invalid = false
  ids.forEach((id, i) => {
    const segment = pathSegment(id)
    if (segment === null) invalid = true
    text += (segment ?? '') + strings[i + 1]
  })
  return { text, invalid }
}

export function pathSegment(id: unknown): string | null {
  const raw = typeof id === 'number' ? (Number.isFinite(id) ? String(id) : null) : typeof id === 'string' ? id : null
  if (raw === null || raw === '' || raw === '.' || raw === '..') return null
  return encodeURIComponent(raw)
}

export type QueryEncoding = 'component' | 'form'

// Each name and value percent-encoded as a URI component: a blank is %20,
// never the form encoding's "+", which some endpoints read as a plus sign;
// 'form' is for the endpoints that read the form encoding.
export function encodeQuery(query: Query | undefined, encoding: QueryEncoding = 'component'): string {
  if (!query) return ''
  const pairs: [string, string][] = []
  for (const [name, value] of Object.entries(query)) {
    const values = Array.isArray(value) ? value : [value]
    for (const v of values) if (v !== undefined && v !== null) pairs.push([name, String(v)])
  }
  if (pairs.length === 0) return ''
  if (encoding === 'form') return `?${new URLSearchParams(pairs)}`
  return `?${pairs.map(([name, v]) => `${encodeURIComponent(name)}=${encodeURIComponent(v)}`).join('&')}`
}

export function apiUrl(service: Service, path: string | ApiPath, query?: Query, encoding?: QueryEncoding): string {
  const text = typeof path === 'string' ? path : path.text
  return `${serviceBase(service)}${text}${encodeQuery(query, encoding)}`
}

function isJsonBody(body: unknown): boolean {
  if (body === null || typeof body !== 'object') return false
  if (typeof FormData !== 'undefined' && body instanceof FormData) return false
  if (typeof Blob !== 'undefined' && body instanceof Blob) return false
  if (body instanceof URLSearchParams) return false
  return true
}

async function readBody(response: Response): Promise<{ data: unknown, parsed: boolean }> {
  let text: string
  try {
    text = await response.text()
  } catch {
    return { data: undefined, parsed: false }
  }
  if (text === '') return { data: undefined, parsed: true }
  try {
    return { data: JSON.parse(text), parsed: true }
  } catch {
    return { data: text, parsed: false }
  }
}

function isAbort(error: unknown, signal?: AbortSignal): boolean {
  return signal?.aborted === true || (error instanceof Error && error.name === 'AbortError')
}

// The members in which the backend writes a failure for people, in the order
// they are looked at: `detail` (the account and game APIs), `error` (the chat
// and moderator APIs), `message`.
const SAID_IN = ['detail', 'error', 'message'] as const

export function userMessageOf(data: unknown): string | undefined {
  if (data === null || typeof data !== 'object' || Array.isArray(data)) return undefined
  for (const member of SAID_IN) {
    const said = (data as Record<string, unknown>)[member]
    if (typeof said === 'string' && said.trim() !== '') return said.trim()
  }
  return undefined
}

// The session ends either way; the move is the router's, and a refused one
// leaves the page as it is, signed out.
function endSessionHere(): void {
  const here = `${window.location.pathname}${window.location.search}`
  try {
    void Promise.resolve(endSession({ signIn: { returnUrl: here } })).catch((error: unknown) => console.warn('[session] sign-in move refused:', error))
  } catch (error) {
    console.warn('[session] sign-in move refused:', error)
  }
}

// A 401 to a request that carried no token ends nothing: there was no session.
function reactToSession(rule: SessionRule, status: number, carriedToken: boolean): void {
  if (rule === 'end-on-401' && status === 401 && carriedToken) endSession()
  if (rule === 'sign-in-on-401' && status === 401 && carriedToken) endSessionHere()
  if (rule === 'sign-in-on-403' && status === 403) {
    console.warn('Не авторизован, редирект на /account/auth')
    window.location.assign(SIGN_IN_PAGE)
  }
}

// Aborted when either is.
function eitherSignal(session: AbortSignal, own: AbortSignal | undefined): AbortSignal {
  if (!own) return session
  const both = new AbortController()
  const abort = () => both.abort()
  for (const signal of [session, own]) {
    if (signal.aborted) both.abort()
    else signal.addEventListener('abort', abort, { once: true })
  }
  return both.signal
}

// What a request that carried the token meets when its session ended while
// it was out: the answer, whatever it was, is not its caller's.
const SESSION_ENDED = Symbol('session ended')

interface Exchange {
  url: string
  method: Method
  label: string
  headers: Record<string, string>
  body: BodyInit | undefined
  rule: SessionRule
  options: RequestOptions
}

// One send with the token held now; it answers SESSION_ENDED instead of a
// result once the token's session has ended.
async function exchange<T>(request: Exchange): Promise<ApiResult<T> | typeof SESSION_ENDED> {
  const { method, label, options } = request
  const headers = { ...request.headers }
  const token = options.auth === false ? null : accessToken()
  if (token) headers.Authorization = `Bearer ${token}`

  const owner = token !== null && options.outlivesSession !== true ? sessionLifetime() : null
  // A read of an ended session is cancelled; a write still goes to the
  // backend (the player made it), only its answer is withheld.
  const signal = owner && method === 'GET' ? eitherSignal(owner.signal, options.signal) : options.signal

  const init: RequestInit = { method, headers }
  if (request.body !== undefined) init.body = request.body
  if (signal) init.signal = signal
  if (options.credentials) init.credentials = options.credentials
  if (options.keepalive) init.keepalive = true

  let response: Response
  try {
    response = await globalThis.fetch(request.url, init)
  } catch (error) {
    if (owner?.ended) return SESSION_ENDED
    const aborted = isAbort(error, options.signal)
    return {
      ok: false,
      status: 0,
      reason: aborted ? 'aborted' : 'network',
      data: undefined,
      message: `${label}: ${aborted ? 'отменён' : 'нет ответа'}`,
      cause: error,
    }
  }

  const { data, parsed } = await readBody(response)
  // Looked at before the answer acts: a 401 of a token no longer held ends
  // nothing, and the answer that ends its own session is still its caller's.
  if (owner?.ended) return SESSION_ENDED
  if (response.ok && parsed) return { ok: true, status: response.status, data: data as T }
  reactToSession(request.rule, response.status, token !== null)
  const failure: ApiFailure = {
    ok: false,
    status: response.status,
    reason: response.ok ? 'invalid-body' : 'http',
    data,
    message: `${label}: ${response.ok ? 'ответ не JSON' : `статус ${response.status}`}`,
  }
  const said = response.ok ? undefined : userMessageOf(data)
  if (said !== undefined) failure.userMessage = said
  return failure
}

const sessionEnded = (label: string): ApiFailure =>
  ({ ok: false, status: 0, reason: 'session-ended', data: undefined, message: `${label}: сеанс завершён, пока запрос был в пути` })

// One request, one result; never throws for an answer or a lost connection,
// and never retries a failure.
export async function apiRequest<T = unknown>(service: Service, path: string | ApiPath, options: RequestOptions = {}): Promise<ApiResult<T>> {
  const method = options.method ?? 'GET'
  const pathText = typeof path === 'string' ? path : path.text
  const label = `${method} ${serviceBase(service)}${pathText}`
  if (typeof path !== 'string' && path.invalid) {
    return { ok: false, status: 0, reason: 'invalid-path', data: undefined, message: `${label}: недопустимый идентификатор в адресе` }
  }

  const headers: Record<string, string> = {}
  for (const [name, value] of Object.entries(options.headers ?? {})) {
    if (name.toLowerCase() !== 'authorization') headers[name] = value
  }
  let body: BodyInit | undefined
  if (options.body !== undefined && options.body !== null && method !== 'GET') {
    if (isJsonBody(options.body)) {
      if (!Object.keys(headers).some(h => h.toLowerCase() === 'content-type')) headers['Content-Type'] = 'application/json'
      body = JSON.stringify(options.body)
    } else {
      body = options.body as BodyInit
    }
  }
  const request: Exchange = {
    url: apiUrl(service, path, options.query, options.queryEncoding), method, label, headers, body, rule: options.session ?? 'keep', options,
  }

  const first = await exchange<T>(request)
  if (first !== SESSION_ENDED) return first
  if (method !== 'GET') return sessionEnded(label)
  // A read the caller no longer wants (an account store's, whose lifetime
  // was the session's) is not asked again.
  if (options.signal?.aborted) return { ok: false, status: 0, reason: 'aborted', data: undefined, message: `${label}: отменён` }
  // Asked again as the session now held would ask it: the page still shows,
  // and a public page's read is a visitor's now. A refusal of a request that
  // carried no token has nothing to end or to check.
  const again = await exchange<T>(accessToken() === null ? { ...request, rule: 'keep' } : request)
  return again === SESSION_ENDED ? sessionEnded(label) : again
}

// For the helpers whose contract is to throw: the failure as an error that
// carries the reply's status and body (ofetch's member names included). Its
// message is the one for a person (empty when the backend said nothing, so
// `error.message || own text` gives the caller's text); `line` is the
// request line for the console.
export class ApiError extends Error {
  readonly status: number
  readonly statusCode: number
  readonly reason: FailureReason
  readonly data: unknown
  readonly line: string
  constructor(failure: ApiFailure) {
    super(failure.userMessage ?? '')
    this.line = failure.message
    this.name = failure.reason === 'aborted' ? 'AbortError' : 'ApiError'
    this.status = failure.status
    this.statusCode = failure.status
    this.reason = failure.reason
    this.data = failure.data
  }
}

export function orThrow<T>(result: ApiResult<T>): T {
  if (result.ok) return result.data
  throw new ApiError(result)
}
