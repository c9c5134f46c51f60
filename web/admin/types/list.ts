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

// A column of a list page: its header, and the row's field of that key shown
// as text unless the page gives the cell (slot "cell-<key>").
export interface ListColumn {
  key: string
  header?: string
  style?: string | Record<string, string>
}

export interface ListChoice {
  label: string
  value: string
}

// A filter control of a list page. A drop-down sends its choice (through
// `toValue` where the choice is not the value sent), a checkbox `ticked`
// ("true" unless said) while ticked and "" once cleared.
export type ListFilter =
  | { kind: 'select', key: string, options: readonly ListChoice[], testid: string, placeholder?: string, start?: string, toValue?: (choice: string) => FilterValue }
  | { kind: 'check', key: string, label: string, inputId: string, ticked?: string }
