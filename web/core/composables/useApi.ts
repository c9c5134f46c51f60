// One request to the account API, in the shape pages use: resolves after its
// first run and never throws; failures land in `error`. An HTTP 401 ends the
// session. The request client's result held in cells (ApiResultCells).
import { ref, type Ref } from 'vue'
import { accountRequest } from '../api/account'
import { failureView, type ApiFailureView, type ApiResultCells, type Method } from '../api/client'

export async function useApi<T = unknown>(path: string, method: Method = 'GET', body?: unknown): Promise<ApiResultCells<T>> {
  const data = ref<T>()
  const pending = ref(true)
  const error = ref<ApiFailureView>()

  async function run() {
    pending.value = true
    error.value = undefined
    // The client reads the token at each run, so a refresh after a new sign-in carries the new one.
    const reply = await accountRequest<T>(path, method, body)
    if (reply.ok) data.value = reply.data
    else error.value = failureView(reply)
    pending.value = false
  }

  await run()
  return { data: data as Ref<T | undefined>, pending, error, refresh: run }
}
