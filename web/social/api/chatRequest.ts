// The chat service's request helpers in the shape the social pages use: every
// call resolves to a ChatApiResult {data, status, ok} and never throws, so
// each caller decides what to show. A thin adapter over the request client.
import { apiRequest, type ApiFailure, type ApiPath } from '#core/api'
import type { ChatApiResult } from '../types/chat'

export type ChatMethod = 'GET' | 'POST' | 'PATCH' | 'PUT' | 'DELETE'

export interface ChatRequestOptions {
  // A 403 comes back to the caller with its parsed body ({} without one):
  // no warning and no page move. For a request whose 403 is the addressee's
  // refusal rather than a lost sign-in.
  returnForbidden?: boolean
}

// No answer, or one that is not JSON: status 500, as the pages expect. The
// service said nothing, so `data` carries no `error` and the page shows its
// own text; the request line and the browser's fault go to the console only.
function localFailure<T>(consoleText: string, reply: ApiFailure | { message: string }): ChatApiResult<T> {
  console.error(consoleText, 'cause' in reply && reply.cause !== undefined ? reply.cause : reply.message)
  return { data: {} as T, status: 500, ok: false }
}

export async function chatRequest<T = unknown>(
  path: string | ApiPath,
  method: ChatMethod = 'GET',
  body?: Record<string, unknown> | null,
  options: ChatRequestOptions = {},
): Promise<ChatApiResult<T>> {
  // The service refusing the session (403) moves the whole page to the
  // sign-in page, whose guard decides whether the token still holds.
  const reply = await apiRequest<T>('chat', path, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body != null && method !== 'GET' ? body : undefined,
    session: options.returnForbidden ? 'keep' : 'sign-in-on-403',
  })
  if (!reply.ok && reply.status === 403 && options.returnForbidden) {
    const data = reply.data !== null && typeof reply.data === 'object' ? reply.data : {}
    return { data: data as T, status: 403, ok: false }
  }
  if (!reply.ok && reply.status === 403) return { data: { error: 'Требуется авторизация' } as T, status: 403, ok: false }
  // A write the service answers with an empty 2xx (204 No Content) succeeded.
  if (reply.ok) return { data: (reply.data === undefined ? null : reply.data) as T, status: reply.status, ok: true }
  if (!reply.ok && reply.reason === 'http' && reply.data !== undefined) return { data: reply.data as T, status: reply.status, ok: false }
  return localFailure('Chat API error:', reply)
}

export async function chatUpload<T = unknown>(
  path: string | ApiPath,
  fieldName: string,
  file: Blob,
  extraFields: Record<string, unknown> = {},
): Promise<ChatApiResult<T>> {
  const form = new FormData()
  form.append(fieldName, file)
  for (const [name, value] of Object.entries(extraFields)) {
    if (value !== undefined && value !== null) form.append(name, String(value))
  }
  // No Content-Type: the browser writes the multipart type with its boundary.
  // A 403 is an ordinary failure here.
  const reply = await apiRequest<T>('chat', path, { method: 'POST', body: form })
  if (reply.ok && reply.data !== undefined) return { data: reply.data, status: reply.status, ok: true }
  if (!reply.ok && reply.reason === 'http' && reply.data !== undefined) return { data: reply.data as T, status: reply.status, ok: false }
  return localFailure('Upload error:', reply.ok ? { message: `POST chat/${typeof path === 'string' ? path : path.text}: пустой ответ` } : reply)
}
