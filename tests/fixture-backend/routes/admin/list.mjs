// The moderator API's paging: `page` (from 1) and `page_size` of the query.
// `search` keeps the rows with a text or number field that contains it
// (ignoring case); other filters are the page's own and left to its tests.
function matching(rows, search) {
  const text = search.trim().toLocaleLowerCase('ru')
  if (!text) return rows
  return rows.filter(row => Object.values(row).some(v => (typeof v === 'string' || typeof v === 'number')
    && String(v).toLocaleLowerCase('ru').includes(text)))
}

export function listPage(rows, query, { bare = false } = {}) {
  const found = matching(rows, query.get('search') ?? '')
  if (bare) return found
  const size = Math.max(1, Number.parseInt(query.get('page_size') ?? '', 10) || 50)
  const page = Math.max(1, Number.parseInt(query.get('page') ?? '', 10) || 1)
  return { count: found.length, results: found.slice((page - 1) * size, page * size) }
}
