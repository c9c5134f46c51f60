// The catalogue lists and the title search under /api/: the games the
// backend compiles for everybody, without a session.

/** One game of a catalogue list or of the search reply. */
export interface CatalogueGame {
  id?: number | string
  title?: string
  image?: string | null
  player_count?: number
  total_hours?: number
  total_players?: number
  total_ratings?: number
  [member: string]: unknown
}

export type CatalogueSectionKey = 'recent' | 'top' | 'hours' | 'rating'

/** Where a card stands decides its meta line. */
export type CataloguePlace = CatalogueSectionKey | 'search'

export type CatalogueListName = 'groups-game-recent' | 'groups-game-popular' | 'groups-game-most-played' | 'groups-game-rating'

export interface CatalogueSection {
  key: CatalogueSectionKey
  list: CatalogueListName
  title: string
  description: string
}
