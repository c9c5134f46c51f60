import type { ListEndpoint } from '../api/lists'

// One record of a taxonomy list; each page reads some of these fields.
export interface TaxonomyRow {
  id: number | string
  title_rus?: string | null
  title_en?: string | null
  parent_title?: string | null
  title?: string | null
  name?: string | null
  image?: string | null
  is_community?: boolean | null
  is_confirmed?: boolean | null
  games_count?: number | null
  [field: string]: unknown
}

// A column of the page's own, before the count of games that always ends the table.
export interface TaxonomyColumn {
  field: string
  header: string
}

// What a taxonomy page lists and how.
export interface TaxonomyPageSettings {
  endpoint: ListEndpoint<TaxonomyRow>
  description: string
  columns: TaxonomyColumn[]
  searchPlaceholder: string
  communityFilter: boolean
  // The cell a page plugs in: the title with its badges, or the name with its picture.
  cell?: 'title' | 'name'
}
