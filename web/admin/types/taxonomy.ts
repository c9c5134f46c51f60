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
