// One strip of the dashboard: its own read, a first batch fixed when it is
// made, and "show all" on request. Nothing is cached or retried.
import { readList } from '#core/utils/records'
import { computed, ref, shallowRef } from 'vue'
import type { UserGameRecord } from '#games'
import { getStrip, type StripPath } from '../api/dashboard'
import { firstBatchSize } from '../utils/dashboard'

export function useGameStrip(path: StripPath, isMobile: boolean, request: typeof getStrip = getStrip) {
  const batch = firstBatchSize(isMobile)
  const games = shallowRef<UserGameRecord[]>([])
  const loading = ref(true)
  const visibleCount = ref(batch)

  async function load(): Promise<void> {
    loading.value = true
    const reply = await request(path)
    games.value = reply.ok ? readList<UserGameRecord>(reply.data) : []
    visibleCount.value = Math.min(batch, games.value.length)
    loading.value = false
  }

  const visible = computed(() => games.value.slice(0, visibleCount.value))
  const hasMore = computed(() => games.value.length > visibleCount.value)
  const showAll = () => { visibleCount.value = games.value.length }

  return { games, loading, visible, hasMore, showAll, load }
}
