// Filters a page takes from its address: a key counts only when it appears
// once with a non-empty text (a repeated key is ignored).
import type { LocationQuery } from 'vue-router'
import { nonEmptyText } from '#core/utils/present'

export function queryText(query: LocationQuery, key: string): string | null {
  const value = query[key]
  return nonEmptyText(value) ? value : null
}
