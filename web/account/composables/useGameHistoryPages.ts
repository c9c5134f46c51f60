// The player's own history, page by page, with the switch for the additional
// history. Loads are not cancelled, so only the latest one may write: a reply
// to a load that a later one replaced (a switch flipped during a slow page)
// is dropped, and the loading marks belong to the latest load alone. The list
// on screen therefore always belongs to the switch's current setting.
import { readList } from '#core/utils/records'
import { computed, ref, shallowRef, watch } from 'vue'
import { useApi } from '#core/composables/useApi'
import type { HistoryEvent, HistoryPage } from '../types/gamer'
import { ownHistoryPath } from '../api/gamer'

export type PageFetch = (page: number, advanced: boolean) => Promise<{ ok: true, data: unknown } | { ok: false, message?: string }>

export const HISTORY_LOAD_FAILED = 'Ошибка загрузки данных'

function readPage(data: unknown, asked: number): { events: HistoryEvent[], page: number, totalPages: number } | null {
  const reply = data as Partial<HistoryPage> | null
  if (!reply || typeof reply !== 'object' || !Array.isArray(reply.results)) return null
  const page = Number(reply.page)
  const totalPages = Number(reply.total_pages)
  const shownPage = Number.isFinite(page) && page > 0 ? page : asked
  return {
    events: readList<HistoryEvent>(reply.results),
    page: shownPage,
    totalPages: Number.isFinite(totalPages) ? totalPages : shownPage,
  }
}

export function createGameHistoryPages(fetchPage: PageFetch) {
  const events = shallowRef<HistoryEvent[]>([])
  const loading = ref(true)
  const loadingMore = ref(false)
  const error = ref<string | null>(null)
  const page = ref(1)
  const totalPages = ref(1)
  const isAdvanced = ref(false)
  const hasMore = computed(() => page.value < totalPages.value)
  let latest = 0

  async function loadHistoryPage(n = 1, append = false): Promise<void> {
    const mine = ++latest
    error.value = null
    loading.value = n === 1
    loadingMore.value = n !== 1
    const reply = await fetchPage(n, isAdvanced.value)
    if (mine !== latest) return
    const read = reply.ok ? readPage(reply.data, n) : null
    if (read) {
      events.value = append ? [...events.value, ...read.events] : read.events
      page.value = read.page
      totalPages.value = read.totalPages
    } else {
      error.value = (!reply.ok && reply.message) || HISTORY_LOAD_FAILED
    }
    loading.value = false
    loadingMore.value = false
  }

  function loadMoreHistory(): Promise<void> {
    if (!hasMore.value) return Promise.resolve()
    return loadHistoryPage(page.value + 1, true)
  }

  watch(isAdvanced, () => { void loadHistoryPage(1) })

  return { events, loading, loadingMore, error, page, totalPages, isAdvanced, hasMore, loadHistoryPage, loadMoreHistory }
}

/** The timeline on the account API; it starts on page 1 at once. */
export function useGameHistoryPages() {
  const pages = createGameHistoryPages(async (n, advanced) => {
    const { data, error } = await useApi<HistoryPage>(ownHistoryPath(n, advanced))
    return error.value ? { ok: false, message: error.value.message } : { ok: true, data: data.value }
  })
  void pages.loadHistoryPage(1)
  return pages
}
