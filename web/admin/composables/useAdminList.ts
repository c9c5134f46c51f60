// One paged moderator list: its state and its reads of the admin list
// protocol. Reads may overlap; only the latest started one writes the rows
// and the total, and `loading` stays on while any read runs. A failed read
// keeps what the list showed and sets `failed` until a read succeeds.
import { onScopeDispose, ref, shallowRef, getCurrentScope, type Ref } from 'vue'
import { getListPage, type ListEndpoint } from '../api/lists'
import { listQuery, readListReply } from '../utils/listQuery'
import type { FilterValue, ListPageEvent } from '../types/list'

export const SEARCH_PAUSE_MS = 350
const DEFAULT_PAGE_SIZE = 50

export interface AdminListOptions<Row> {
  pageSize?: number
  autoFetch?: boolean
  // A list whose reply is read by rules of its own (the standard: readListReply).
  readReply?: (body: unknown) => { items: Row[], total: number }
}

export interface AdminList<Row> {
  items: Ref<Row[]>
  totalRecords: Ref<number>
  first: Ref<number>
  rows: Ref<number>
  search: Ref<string>
  extraParams: Ref<Record<string, FilterValue>>
  loading: Ref<boolean>
  // The latest read failed: what shows is not the answer to the current query.
  failed: Ref<boolean>
  fetch: () => Promise<void>
  onPage: (event: ListPageEvent) => Promise<void>
  // The search box's text; a read follows onSearchInput's pause.
  setSearch: (text: string) => void
  onSearchInput: () => void
  setFilter: (key: string, value: FilterValue) => Promise<void>
  clearFilters: () => Promise<void>
}

export function useAdminList<Row = Record<string, unknown>>(endpoint: ListEndpoint<Row> | string, options: AdminListOptions<Row> = {}): AdminList<Row> {
  const items = shallowRef<Row[]>([])
  const totalRecords = ref(0)
  const first = ref(0)
  const rows = ref(options.pageSize || DEFAULT_PAGE_SIZE)
  const search = ref('')
  const extraParams = ref<Record<string, FilterValue>>({})
  const loading = ref(false)
  const failed = ref(false)

  let latest = 0
  let running = 0
  let searchTimer: ReturnType<typeof setTimeout> | null = null

  async function getPage(): Promise<void> {
    const ticket = ++latest
    running += 1
    loading.value = true
    try {
      const query = listQuery({ first: first.value, rows: rows.value, search: search.value, extraParams: extraParams.value }, Date.now())
      const reply = await getListPage(endpoint, query)
      if (ticket !== latest) return // a newer read owns the list
      if (!reply.ok) {
        failed.value = true
        return
      }
      const page = (options.readReply ?? readListReply<Row>)(reply.data ?? null)
      items.value = page.items
      totalRecords.value = page.total
      failed.value = false
    } catch (exception) {
      console.error(`Admin list fetch error (${endpoint}):`, exception)
    } finally {
      running -= 1
      loading.value = running > 0
    }
  }

  function onPage(event: ListPageEvent): Promise<void> {
    first.value = event.first
    rows.value = event.rows
    return getPage()
  }

  function setSearch(text: string): void {
    search.value = text
  }

  function onSearchInput(): void {
    if (searchTimer) clearTimeout(searchTimer)
    searchTimer = setTimeout(() => {
      searchTimer = null
      first.value = 0
      void getPage()
    }, SEARCH_PAUSE_MS)
  }

  function setFilter(key: string, value: FilterValue): Promise<void> {
    extraParams.value = { ...extraParams.value, [key]: value }
    first.value = 0
    return getPage()
  }

  function clearFilters(): Promise<void> {
    extraParams.value = {}
    first.value = 0
    return getPage()
  }

  // A search pause that ends after the page is gone reads nothing.
  if (getCurrentScope()) onScopeDispose(() => { if (searchTimer) clearTimeout(searchTimer) })

  if (options.autoFetch !== false) void getPage()

  return { items, totalRecords, first, rows, search, extraParams, loading, failed, fetch: getPage, onPage, setSearch, onSearchInput, setFilter, clearFilters }
}
