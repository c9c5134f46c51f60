// A page's one read of the moderator API, made once when the page is set up:
// the reply, whether it is still running and whether it failed. A failed
// read is told apart from an empty reply, so the page never states a fact
// it was not told.
import { shallowRef, type Ref } from 'vue'
import type { ApiResult } from '#core/api'
import { dataOf } from '../api/adminApi'

export interface AdminRead<T> {
  reply: Ref<T | null>
  loading: Ref<boolean>
  failed: Ref<boolean>
}

export function useAdminRead<T>(get: () => Promise<ApiResult<T>>): AdminRead<T> {
  const reply = shallowRef<T | null>(null)
  const loading = shallowRef(true)
  const failed = shallowRef(false)
  void get().then((result) => {
    reply.value = dataOf(result)
    failed.value = !result.ok
    loading.value = false
  })
  return { reply, loading, failed }
}
