// The one stub of the backend for unit tests: fetch and the runtime settings.
//
//   const backend = stubBackend()                 // apiBase https://api.test, a fresh pinia
//   backend.reply(200, { n: 1 })                  // every request, from now on
//   backend.replyOnce(401)                        // the next request only (queued)
//   backend.drop()                                // the next request: no answer
//   backend.respond(req => req.path.endsWith('/user/') ? { status: 200, body: {} } : { status: 404 })
//   backend.last()  // { url, path, query, method, headers, body, signal }
//   signIn('tok')   // a token (and a user record) in the stores
//
// Call it in beforeEach; afterEach(vi.unstubAllGlobals) undoes it.
import { vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useAuthStore } from '../stores/auth'
import { useUserStore } from '../stores/user'

export const TEST_API_BASE = 'https://api.test'

export interface StubRequest {
  url: string
  path: string
  query: Record<string, string>
  method: string
  headers: Record<string, string>
  // Parsed JSON when the body was JSON text (a Blob's too); else as sent (FormData, text).
  body: unknown
  signal: AbortSignal | undefined
}

export interface StubReply {
  status: number
  body?: unknown
  // A body sent as this exact text (e.g. not JSON).
  text?: string
}

type Handler = (request: StubRequest) => StubReply | 'drop' | Promise<StubReply | 'drop'>

export interface StubOptions {
  apiBase?: string
  // Further public runtime settings.
  settings?: Record<string, unknown>
  // Keep the active pinia (default: a fresh one).
  keepPinia?: boolean
}

export function stubRuntimeConfig(settings: Record<string, unknown>): void {
  vi.stubGlobal('useRuntimeConfig', () => ({ public: settings }))
}

function toResponse(reply: StubReply): Response {
  const text = reply.text ?? (reply.body === undefined ? null : JSON.stringify(reply.body))
  const noBody = reply.status === 204 || reply.status === 304
  return new Response(noBody ? null : text, {
    status: reply.status,
    headers: text && !noBody ? { 'Content-Type': reply.text === undefined ? 'application/json' : 'text/plain' } : {},
  })
}

function abortError(): Error {
  const error = new Error('The operation was aborted.')
  error.name = 'AbortError'
  return error
}

export function stubBackend(options: StubOptions = {}) {
  const apiBase = options.apiBase ?? TEST_API_BASE
  if (!options.keepPinia) setActivePinia(createPinia())
  stubRuntimeConfig({ apiBase, ...options.settings })

  let handler: Handler = () => ({ status: 200, body: {} })
  const queue: Array<StubReply | 'drop'> = []
  const requests: StubRequest[] = []

  const fetchMock = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}): Promise<Response> => {
    const url = String(input)
    const parsed = new URL(url, 'http://relative.invalid')
    const headers = { ...(init.headers as Record<string, string> | undefined) }
    let body: unknown = init.body
    if (body instanceof Blob) body = await body.text()
    if (typeof body === 'string') {
      try { body = JSON.parse(body) } catch { /* kept as text */ }
    }
    const request: StubRequest = {
      url,
      path: parsed.pathname,
      query: Object.fromEntries(parsed.searchParams),
      method: init.method ?? 'GET',
      headers,
      body,
      signal: init.signal ?? undefined,
    }
    requests.push(request)
    const signal = request.signal
    if (signal?.aborted) throw abortError()
    const pending = Promise.resolve(queue.length > 0 ? queue.shift()! : handler(request))
    // An abort rejects at once, as a browser's fetch does.
    const reply = signal
      ? await Promise.race([pending, new Promise<never>((_, reject) => signal.addEventListener('abort', () => reject(abortError()), { once: true }))])
      : await pending
    if (signal?.aborted) throw abortError()
    if (reply === 'drop') throw new TypeError('Failed to fetch')
    return toResponse(reply)
  })
  vi.stubGlobal('fetch', fetchMock)

  return {
    apiBase,
    fetch: fetchMock,
    requests,
    last: (): StubRequest => {
      const request = requests.at(-1)
      if (!request) throw new Error('no request was sent')
      return request
    },
    respond(next: Handler) { handler = next },
    reply(status: number, body?: unknown) { handler = () => ({ status, body }) },
    replyOnce(status: number, body?: unknown) { queue.push({ status, body }) },
    replyTextOnce(status: number, text: string) { queue.push({ status, text }) },
    drop() { queue.push('drop') },
  }
}

export type StubBackend = ReturnType<typeof stubBackend>

export function signIn(token = 'tok-1', user: Record<string, unknown> = { nickname: 'p', user_configs: {} }): void {
  useAuthStore().setToken(token)
  useUserStore().setUser(user as never)
}

// Saves that answer when the test says so, for a switch saved at each flip:
//   const b = heldSaves(); const s = useSavedSwitch(b.save)
//   void s.change(true); await macrotask()
//   await b.saves[0].answer(false)   // the first save fails, and what follows has run
export function heldSaves() {
  const saves: { value: boolean, answer: (ok: boolean) => Promise<void> }[] = []
  const save = (value: boolean) => new Promise<boolean>((resolve) => {
    saves.push({ value, answer: async (ok) => { resolve(ok); await macrotask() } })
  })
  return { saves, save }
}

export const macrotask = () => new Promise(resolve => setTimeout(resolve, 0))
