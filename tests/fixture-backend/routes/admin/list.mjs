// The moderator API's paging: `page` (from 1) and `page_size` of the query.
export function listPage(rows, query, { bare = false } = {}) {
  if (bare) return rows
  const size = Math.max(1, Number.parseInt(query.get('page_size') ?? '', 10) || 50)
  const page = Math.max(1, Number.parseInt(query.get('page') ?? '', 10) || 1)
  return { count: rows.length, results: rows.slice((page - 1) * size, page * size) }
}
