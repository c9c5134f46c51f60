// The parsing summary and one source's records.
export interface ParseSourceSummary {
  name: string
  total?: number | null
  passed?: number | null
  error?: number | null
  pending?: number | null
}

export interface ParseTotals {
  games_total?: number | null
  igdb_full_info?: number | null
  steam_full_info?: number | null
  psn_full_info?: number | null
  xbox_full_info?: number | null
}

export interface ParseStatus {
  sources?: ParseSourceSummary[]
  totals?: ParseTotals
}

export interface ParseRecord {
  game_id: number | string
  game_title?: string | null
  passed?: boolean | null
  error?: boolean | null
  [field: string]: unknown
}
