// The achievement page's JSON request: the token when one is held, and a
// thrown error on any failure status. A 401 here does not end the session.
import { buildAuthHeaders } from '../../core/utils/authHeaders'
import { configs } from '../../core/utils/configs'
import { useAuthStore } from '../../core/stores/auth'

export interface AuthorizedOptions {
  method?: 'GET' | 'POST' | 'DELETE'
  body?: unknown
  query?: Record<string, string | number>
}

export function authorizedFetch<T = unknown>(path: string, { method = 'GET', body, query }: AuthorizedOptions = {}): Promise<T> {
  return $fetch<T>(`${configs().serverUrl}${path}`, {
    method,
    body: body as Record<string, unknown> | undefined,
    query,
    headers: buildAuthHeaders(useAuthStore().accessToken),
    // One request per action: a failure is reported, not silently sent again.
    retry: 0,
  })
}
