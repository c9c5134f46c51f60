// One request to the account API, in the shape pages use: resolves after its
// first run and never throws; failures land in `error`. An HTTP 401 ends the
// session. A thin adapter over the request client (#core/api).
import { ref, type Ref } from 'vue'
import { accountRequest } from '../api/account'
import type { Method } from '../api/client'

export interface ApiFailure {
  // For a person: the backend's own words, or "" when it said nothing a
  // person can read, so `error.message || own text` gives the page's text.
  message: string
  // For the console: method, address and status.
  line: string
  status?: number
  data?: unknown
}

export interface ApiResult<T> {
  data: Ref<T | undefined>
  pending: Ref<boolean>
  error: Ref<ApiFailure | undefined>
  refresh: () => Promise<void>
}

export async function useApi<T = unknown>(path: string, method: Method = 'GET', body?: unknown): Promise<ApiResult<T>> {
  const data = ref<T>()
  const pending = ref(true)
  const error = ref<ApiFailure>()

  async function run() {
    pending.value = true
    error.value = undefined
    // The client reads the token at each run, so a refresh after a new sign-in carries the new one.
    const reply = await accountRequest<T>(path, method, body)
    if (reply.ok) {
      data.value = reply.data
    } else {
      const status = reply.status === 0 ? undefined : reply.status
      // The failure keeps the reply's body and status, never the request's headers.
      error.value = { message: reply.userMessage ?? '', line: reply.message, status, data: reply.data }
    }
    pending.value = false
  }

  await run()
  return { data: data as Ref<T | undefined>, pending, error, refresh: run }
}
