// The browser-side copy of the player's whole library (user-games/), so the
// library page opens without fetching it again while the copy is fresh: at
// most `cacheTTL` old and taken after the account's last platform sync.
// The copy belongs to the account that filled it: every end of the session
// empties it (it is one of the account stores the sign-out empties).
import { readList } from '#core/utils/records'
import { defineStore } from 'pinia'
import { markRaw, ref, shallowRef } from 'vue'
import type { UserGameRecord } from '#games'
import { accountParts, accountStore } from '#core/utils/persistence'
import { createLibrarySerializer } from '../utils/libraryStorage'
import { registerAccountStore } from '#core/utils/session/registry'
import { nonEmptyText } from '#core/utils/present'

/** The lifetime of a first copy on a device. */
export const INITIAL_CACHE_TTL = 24 * 60 * 60 * 1000
/** The lifetime from the first reset on; persisted, so it stays. */
export const RESET_CACHE_TTL = 7200 * 1000

export interface LibraryCacheMetadata {
  lastFetched: number | null
  serverSyncTime: string | null
  cacheTTL: number
}

// A library is read far more than it changes, and may hold thousands of
// records: the list is kept as the very array it was given, not made deeply
// reactive, and left out of the persistence watch's deep walk. The page
// calls `$persist` after changing records in place.
const raw = (list: UserGameRecord[]): UserGameRecord[] => markRaw(list)

const useGamesStore = defineStore('games', () => {
  const library = shallowRef<UserGameRecord[]>(raw([]))
  const metadata = ref<LibraryCacheMetadata>({ lastFetched: null, serverSyncTime: null, cacheTTL: INITIAL_CACHE_TTL })

  function isCacheValid(syncTime: string | null | undefined): boolean {
    const list = library.value
    const { lastFetched, serverSyncTime, cacheTTL } = metadata.value
    if (!Array.isArray(list) || list.length === 0) return false
    if (typeof lastFetched !== 'number' || lastFetched === 0) return false
    if (Date.now() - lastFetched > cacheTTL) return false
    // A time that does not parse compares false and keeps the copy.
    if (nonEmptyText(syncTime) && nonEmptyText(serverSyncTime) && new Date(syncTime) > new Date(serverSyncTime)) return false
    return true
  }

  function setLibrary(list: UserGameRecord[], syncTime: string | null | undefined): void {
    library.value = raw(list)
    metadata.value = { ...metadata.value, lastFetched: Date.now(), serverSyncTime: syncTime ?? null }
  }

  function getGameById(gameId: UserGameRecord['game_id']): UserGameRecord | undefined {
    return Array.isArray(library.value) ? library.value.find(record => record?.game_id === gameId) : undefined
  }

  function $reset(): void {
    library.value = raw([])
    metadata.value = { lastFetched: null, serverSyncTime: null, cacheTTL: RESET_CACHE_TTL }
  }

  return { library, metadata, isCacheValid, setLibrary, getGameById, $reset }
}, {
  persist: {
    key: 'games',
    storage: accountStore,
    serializer: createLibrarySerializer(accountParts),
    // A stored text of another shape counts as an empty copy.
    afterHydrate: ({ store }) => {
      const list = store.library
      store.library = raw(readList<UserGameRecord>(list))
      const m = store.metadata
      if (typeof m !== 'object' || m === null || typeof m.cacheTTL !== 'number') store.$reset()
    },
  },
})

// Every end of the session (sign-out, a refused token, a 401) empties it.
registerAccountStore(useGamesStore)

// Exported apart from its definition so auto-import scanning sees only the store.
export { useGamesStore }
