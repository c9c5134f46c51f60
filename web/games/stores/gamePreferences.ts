// The player's favourite and hidden games and, per game, whether hidden
// achievements are shown openly. Kept in localStorage so it survives restarts
// and sign-outs: no end of a session empties it; the next library read
// rebuilds the two lists, and the per-game choices stay.
import { defineStore } from 'pinia'
import { ref } from 'vue'
import { localStore } from '#core/utils/persistence'

/** A game id as the backend delivers it; membership is exact equality. */
export type GameId = number | string

/** The part of a library record this store reads. */
export interface LibraryRecordPreferences {
  game_id?: GameId
  game_configs?: { game_favorite?: boolean, game_hidden?: boolean } | null
}

const list = (value: unknown): GameId[] => (Array.isArray(value) ? value : [])

function toggled(ids: unknown, id: GameId): GameId[] {
  const current = list(ids)
  const at = current.indexOf(id)
  return at >= 0 ? [...current.slice(0, at), ...current.slice(at + 1)] : [...current, id]
}

export const useGamePreferencesStore = defineStore('gamePreferences', () => {
  const favorites = ref<GameId[]>([])
  const hidden = ref<GameId[]>([])
  const showHiddenAchievements = ref<Record<string, boolean>>({})

  const isFavorite = (id: GameId): boolean => list(favorites.value).includes(id)
  const isHidden = (id: GameId): boolean => list(hidden.value).includes(id)

  function toggleFavorite(id: GameId): void {
    favorites.value = toggled(favorites.value, id)
  }

  function toggleHidden(id: GameId): void {
    hidden.value = toggled(hidden.value, id)
  }

  function syncFromLibrary(records: readonly LibraryRecordPreferences[]): void {
    const nextFavorites: GameId[] = []
    const nextHidden: GameId[] = []
    for (const record of Array.isArray(records) ? records : []) {
      const marks = record?.game_configs
      if (!marks || record.game_id === undefined) continue
      if (marks.game_favorite === true) nextFavorites.push(record.game_id)
      if (marks.game_hidden === true) nextHidden.push(record.game_id)
    }
    favorites.value = nextFavorites
    hidden.value = nextHidden
  }

  function getShowHiddenAchievements(id: GameId): boolean {
    const flags = showHiddenAchievements.value
    return typeof flags === 'object' && flags !== null && flags[String(id)] === true
  }

  function setShowHiddenAchievements(id: GameId, show: boolean): void {
    const flags = typeof showHiddenAchievements.value === 'object' && showHiddenAchievements.value !== null
      ? showHiddenAchievements.value
      : {}
    showHiddenAchievements.value = { ...flags, [String(id)]: show === true }
  }

  function $reset(): void {
    favorites.value = []
    hidden.value = []
    showHiddenAchievements.value = {}
  }

  return {
    favorites,
    hidden,
    showHiddenAchievements,
    isFavorite,
    isHidden,
    toggleFavorite,
    toggleHidden,
    syncFromLibrary,
    getShowHiddenAchievements,
    setShowHiddenAchievements,
    $reset,
  }
}, {
  persist: {
    key: 'gamePreferences',
    storage: localStore,
    pick: ['favorites', 'hidden', 'showHiddenAchievements'],
  },
})
