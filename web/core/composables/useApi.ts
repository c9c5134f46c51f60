// One request to the account API. Resolves after its first run and never
// throws: failures land in `error`. An HTTP 401 ends the session.
import { ref, type Ref } from 'vue'
import { configs } from '../utils/configs'
import { endSession } from '../utils/session/end'
import { useAuthStore } from '../stores/auth'

export interface ApiFailure {
  message: string
  status?: number
  data?: unknown
}

export interface ApiResult<T> {
  data: Ref<T | undefined>
  pending: Ref<boolean>
  error: Ref<ApiFailure | undefined>
  refresh: () => Promise<void>
}

type Method = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE'

export async function useApi<T = unknown>(path: string, method: Method = 'GET', body?: unknown): Promise<ApiResult<T>> {
  const data = ref<T>()
  const pending = ref(true)
  const error = ref<ApiFailure>()

  async function run() {
    pending.value = true
    error.value = undefined
    // The token is read at each run, so a refresh after a new sign-in carries the new one.
    const token = useAuthStore().accessToken
    const headers: Record<string, string> = { 'Content-Type': 'application/json' }
    if (token) headers.Authorization = `Bearer ${token}`
    try {
      data.value = await $fetch<T>(`${configs().baseUrl}${path}`, {
        method,
        headers,
        body: body === undefined ? undefined : JSON.stringify(body),
        retry: 0, // one request per run
      })
    } catch (e) {
      const failure = e as { statusCode?: number, status?: number, response?: { status?: number }, data?: unknown }
      const status = failure.response?.status ?? failure.statusCode ?? failure.status
      // The failure keeps the reply's body and status, never the request's headers.
      error.value = { message: `Запрос ${method} ${path} не удался${status ? ` (${status})` : ''}`, status, data: failure.data }
      if (status === 401) endSession()
    } finally {
      pending.value = false
    }
  }

  await run()
  return { data: data as Ref<T | undefined>, pending, error, refresh: run }
}
