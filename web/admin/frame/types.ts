// The moderator API's list reply: a page envelope, or a bare array of rows.
export interface ListPage<Row> {
  count: number
  results: Row[]
}

export type ListReply<Row> = ListPage<Row> | Row[]

// The table's page event; only these two members are read.
export interface ListPageEvent {
  first: number
  rows: number
}

export type FilterValue = string | number | boolean | null | undefined
export type BadgeTone = 'success' | 'warn' | 'danger' | 'muted' | 'info' | 'violet' | 'gold'
