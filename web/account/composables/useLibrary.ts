// The library page's state and rules: the account read, the load from the
// cache or the backend, the filters and the batches of cards. The reads and
// the stores come in as parameters so the rules run in unit tests alone.
import { readList } from '#core/utils/records'
import { computed, ref, shallowRef, watch } from 'vue'
import { sessionLifetime, type ApiResult, type Lifetime } from '#core/api'
import type { AccountUser } from '#core/utils/account'
import type { UserGameRecord } from '#games'
import { getAccount, getUserGames } from '../api/library'
import { GAME_RATINGS } from '../utils/gameRating'
import {
  INITIAL_PROGRESS, LIBRARY_BATCH_SIZE, STATUS_OPTIONS, filterLibrary, platformOptions, sortLibrary, syncDescription,
  type LibrarySortKey, type PlatformOption, type ProgressValue,
} from '../utils/libraryView'

export interface LibraryCache {
  library: UserGameRecord[]
  isCacheValid: (syncTime: string | null | undefined) => boolean
  setLibrary: (list: UserGameRecord[], syncTime: string | null | undefined) => void
  $persist?: () => void
}

export interface LibraryPreferences {
  favorites: readonly unknown[]
  hidden: readonly unknown[]
  syncFromLibrary: (records: UserGameRecord[]) => void
}

export interface LibraryDeps {
  cache: LibraryCache
  preferences: LibraryPreferences
  readAccount?: () => Promise<ApiResult<AccountUser>>
  readLibrary?: (signal?: AbortSignal) => Promise<ApiResult<unknown>>
  // The session the library is read for; its end cancels the read.
  session?: () => Lifetime
  now?: () => number
}

const nextTask = () => new Promise<void>((resolve) => { setTimeout(resolve, 0) })

const idSet = (ids: readonly unknown[]) => new Set<unknown>(Array.isArray(ids) ? ids : [])

export function useLibrary({ cache, preferences, readAccount = getAccount, readLibrary = getUserGames, session = sessionLifetime, now = Date.now }: LibraryDeps) {
  const account = shallowRef<AccountUser | null>(null)
  const description = ref('')
  const platforms = shallowRef<PlatformOption[]>([])
  const loading = ref(false)
  // The account or the library could not be read: the page says so, not
  // that the library is empty.
  const failed = ref(false)

  // Plain arrays behind shallow refs: a 5,000-game library is filtered and
  // sorted on every keystroke and must not be made deeply reactive.
  let fullList: UserGameRecord[] = []
  let loaded = false
  const shownList = shallowRef<UserGameRecord[] | null>(null)
  const renderedList = shallowRef<UserGameRecord[]>([])
  let batchOffset = 0

  const sortKey = ref<LibrarySortKey>('lastPlayed')
  const selectedPlatforms = ref<string[]>([])
  const selectedStatuses = ref<string[]>([...STATUS_OPTIONS])
  const selectedProgress = ref<ProgressValue[]>([...INITIAL_PROGRESS])
  const selectedRatings = ref<string[]>(GAME_RATINGS.map(rating => rating.code))
  const search = ref('')
  const showHidden = ref(false)

  // Called after every restart, e.g. to bring the list's top back into view.
  let onRestart: () => void = () => {}

  function applyLibraryFilters() {
    // An empty library shows the empty state; before a load there is nothing to show.
    if (fullList.length === 0) {
      if (loaded) shownList.value = []
      return
    }
    const hidden = idSet(preferences.hidden)
    shownList.value = filterLibrary(fullList, {
      search: search.value,
      platforms: selectedPlatforms.value,
      statuses: selectedStatuses.value,
      progress: selectedProgress.value,
      ratings: selectedRatings.value,
      showHidden: showHidden.value,
    }, id => hidden.has(id))
  }

  function sortShownList() {
    if (!shownList.value) return
    const favorites = idSet(preferences.favorites)
    sortLibrary(shownList.value, sortKey.value, id => favorites.has(id))
  }

  function loadNextBatch() {
    const shown = shownList.value
    if (!shown || batchOffset >= shown.length) return
    renderedList.value = [...renderedList.value, ...shown.slice(batchOffset, batchOffset + LIBRARY_BATCH_SIZE)]
    batchOffset += LIBRARY_BATCH_SIZE
  }

  function restartBatches() {
    renderedList.value = []
    batchOffset = 0
    loadNextBatch()
    onRestart()
  }

  function refreshLibraryView() {
    applyLibraryFilters()
    sortShownList()
    restartBatches()
  }

  function fromCache() {
    console.log('📦 Загрузка библиотеки из кеша')
    const favorites = idSet(preferences.favorites)
    const hidden = idSet(preferences.hidden)
    for (const record of cache.library) {
      if (!record.game_configs) record.game_configs = {}
      record.game_configs.game_favorite = favorites.has(record.game_id)
      record.game_configs.game_hidden = hidden.has(record.game_id)
    }
    // The records were changed in place: write the copy back.
    cache.$persist?.()
    fullList = cache.library
    loaded = true
    refreshLibraryView()
  }

  async function fromServer(syncTime: string | null | undefined) {
    console.log('🔄 Загрузка библиотеки с сервера')
    loading.value = true
    // The copy belongs to the account that asked: a reply that comes after
    // its session ended is never stored, whoever signs in next. One that
    // comes after the page was left still fills the copy.
    const owner = session()
    const reply = await readLibrary(owner.signal)
    loading.value = false
    if (!reply.ok) {
      if (reply.reason !== 'aborted') {
        console.error('Ошибка загрузки библиотеки:', reply.message)
        failed.value = true
      }
      return
    }
    if (!Array.isArray(reply.data)) {
      console.error('Ошибка загрузки библиотеки: ответ не список')
      failed.value = true
      return
    }
    // The reply was parsed in this task; storing, filtering and drawing the
    // first batch go to the next, so neither grows long with a large library.
    // Nothing after this runs once the session has ended.
    await owner.run(nextTask)
    const list = readList<UserGameRecord>(reply.data)
    cache.setLibrary(list, syncTime)
    preferences.syncFromLibrary(list)
    fullList = list
    loaded = true
    refreshLibraryView()
  }

  async function loadLibrary() {
    const syncTime = account.value?.last_sync_time ?? null
    try {
      if (cache.isCacheValid(syncTime)) fromCache()
      else await fromServer(syncTime)
    } catch (error) {
      loading.value = false
      failed.value = true
      console.error('Ошибка загрузки библиотеки:', error)
    }
  }

  /** Reads the account; on success the library's load starts and is not awaited. */
  async function start(): Promise<void> {
    failed.value = false
    const reply = await readAccount()
    if (!reply.ok || typeof reply.data !== 'object' || reply.data === null) {
      console.error('Ошибка загрузки аккаунта:', reply.ok ? 'пустой ответ' : reply.message)
      if (reply.ok || reply.reason !== 'aborted') failed.value = true
      return
    }
    account.value = reply.data
    description.value = syncDescription(reply.data.last_sync_time, now())
    platforms.value = platformOptions(reply.data)
    selectedPlatforms.value = platforms.value.map(option => option.value)
    void loadLibrary()
  }

  function toggleShowHidden() {
    showHidden.value = !showHidden.value
  }

  watch([sortKey, selectedPlatforms, selectedStatuses, selectedProgress, selectedRatings, search, showHidden], refreshLibraryView)

  return {
    account,
    description,
    platforms,
    showPlatformControl: computed(() => platforms.value.length >= 2),
    loading,
    failed,
    shownList,
    renderedList,
    sortKey,
    selectedPlatforms,
    selectedStatuses,
    selectedProgress,
    selectedRatings,
    search,
    showHidden,
    start,
    loadNextBatch,
    refreshLibraryView,
    toggleShowHidden,
    onRestart: (hook: () => void) => { onRestart = hook },
  }
}
