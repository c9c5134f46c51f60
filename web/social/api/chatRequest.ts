// The one way the client talks to the chat service. Every call resolves to a
// ChatApiResult and never throws, so each caller decides what to show.
// `configs` and `useAuthStore` come from the core layer (auto-imported).
import type { ChatApiResult } from '../types/chat'

const AUTH_PAGE = '/account/auth'

export type ChatMethod = 'GET' | 'POST' | 'PATCH' | 'PUT' | 'DELETE'

export interface ChatRequestOptions {
  // A 403 comes back to the caller with its parsed body ({} without one):
  // no warning and no page move. For a request whose 403 is the addressee's
  // refusal rather than a lost sign-in.
  returnForbidden?: boolean
}

function chatUrl(path: string): string {
  return `${configs().serverUrl ?? ''}/api/chat/${path}`
}

// Read at every call: a sign-in or sign-out takes effect on the next request.
function bearerToken(): string | null {
  const token = useAuthStore().accessToken
  return typeof token === 'string' && token !== '' ? token : null
}

function failureMessage(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure)
}

function forbiddenBody(text: string): unknown {
  try {
    const data = JSON.parse(text)
    return data !== null && typeof data === 'object' ? data : {}
  }
  catch {
    return {}
  }
}

/** A path segment made from an id: a text id cannot step into another endpoint. */
export function idSegment(id: unknown): string {
  return encodeURIComponent(String(id))
}

export async function chatRequest<T = any>(
  path: string,
  method: ChatMethod = 'GET',
  body?: Record<string, unknown> | null,
  options: ChatRequestOptions = {},
): Promise<ChatApiResult<T>> {
  try {
    const headers: Record<string, string> = { 'Content-Type': 'application/json' }
    const token = bearerToken()
    if (token) headers.Authorization = `Bearer ${token}`
    const init: RequestInit = { method, headers }
    if (body != null && method !== 'GET') init.body = JSON.stringify(body)

    const response = await fetch(chatUrl(path), init)
    if (response.status === 403 && options.returnForbidden) {
      return { data: forbiddenBody(await response.text()) as T, status: 403, ok: false }
    }
    if (response.status === 403) {
      // The service refused the session: a fresh load of the sign-in page lets
      // the route guard decide whether the token still holds.
      console.warn('Не авторизован, редирект на /account/auth')
      window.location.assign(AUTH_PAGE)
      return { data: { error: 'Требуется авторизация' } as T, status: 403, ok: false }
    }
    const text = await response.text()
    // A write the service answers with an empty 2xx (204 No Content) succeeded.
    if (text === '' && response.ok) return { data: null as T, status: response.status, ok: true }
    return { data: JSON.parse(text), status: response.status, ok: response.ok }
  }
  catch (failure) {
    console.error('Chat API error:', failure)
    return { data: { error: failureMessage(failure) } as T, status: 500, ok: false }
  }
}

export async function chatUpload<T = any>(
  path: string,
  fieldName: string,
  file: Blob,
  extraFields: Record<string, unknown> = {},
): Promise<ChatApiResult<T>> {
  try {
    const form = new FormData()
    form.append(fieldName, file)
    for (const [name, value] of Object.entries(extraFields)) {
      if (value !== undefined && value !== null) form.append(name, String(value))
    }
    // No Content-Type: the browser writes the multipart type with its boundary.
    const headers: Record<string, string> = {}
    const token = bearerToken()
    if (token) headers.Authorization = `Bearer ${token}`

    const response = await fetch(chatUrl(path), { method: 'POST', headers, body: form })
    const data = await response.json()
    return { data, status: response.status, ok: response.ok }
  }
  catch (failure) {
    console.error('Upload error:', failure)
    return { data: { error: failureMessage(failure) } as T, status: 500, ok: false }
  }
}
