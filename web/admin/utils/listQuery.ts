// The admin list protocol: the query of a list read and the reading of its reply.
import type { Query } from '#core/api'
import { readPage } from '#core/utils/records'
import type { FilterValue } from '../types/list'

// A drop-down filter's "all" entry. It has a value of its own (the drop-down
// shows an empty value as no choice at all) and sends no key.
export const ALL_CHOICE = 'all'
export const choiceFilter = (choice: string): string => (choice === ALL_CHOICE ? '' : choice)

export interface ListQueryState {
  first: number
  rows: number
  search: string
  extraParams: Record<string, FilterValue>
}

// page, page_size, search (trimmed, left out when blank), the filters in the
// order their keys were set (absent, null and "" left out, the rest as
// text), then `_`.
export function listQuery(state: ListQueryState, now: number): Query {
  const query: Query = { page: Math.floor(state.first / state.rows) + 1, page_size: state.rows }
  const search = state.search.trim()
  if (search !== '') query.search = search
  for (const [key, value] of Object.entries(state.extraParams)) {
    if (value === undefined || value === null || value === '') continue
    query[key] = String(value)
  }
  query._ = now
  return query
}

// Rows: the body itself when it is an array, else its `results`, each a
// record (a member of another shape is skipped). The total: the body's
// `count` when it has one, else the number of rows.
export function readListReply<Row>(body: unknown): { items: Row[], total: number } {
  const page = readPage<Row & object>(body)
  return { items: page.items, total: page.total }
}
