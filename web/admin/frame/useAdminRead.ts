// A page's one read of the moderator API, made once when the page is set up:
// the reply, whether it is still running and whether it failed. A failed
// read is told apart from an empty reply, so the page never states a fact
// it was not told.
import { shallowRef, type Ref } from 'vue'
import { stamped, useAdminApi } from '../api/adminApi'

export interface AdminRead<T> {
  reply: Ref<T | null>
  loading: Ref<boolean>
  failed: Ref<boolean>
}

export function useAdminRead<T>(path: string): AdminRead<T> {
  const reply = shallowRef<T | null>(null)
  const loading = shallowRef(true)
  const failed = shallowRef(false)
  void useAdminApi<T>(stamped(path)).then(({ data, error }) => {
    reply.value = data.value
    failed.value = error.value !== null
    loading.value = false
  })
  return { reply, loading, failed }
}
