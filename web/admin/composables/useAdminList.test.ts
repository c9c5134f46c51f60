import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { stubBackend, signIn, type StubBackend } from '#core/testing'
import { useAdminList, SEARCH_PAUSE_MS } from './useAdminList'

let backend: StubBackend
const rows = (n: number, from = 1) => Array.from({ length: n }, (_, i) => ({ id: from + i }))
const queryOf = (i = -1) => backend.requests.at(i)!.query
const keysOf = (i = -1) => Object.keys(queryOf(i))
const settle = () => new Promise(resolve => setTimeout(resolve, 0))

beforeEach(() => {
  backend = stubBackend()
  vi.stubGlobal('navigateTo', vi.fn(async () => {}))
  signIn()
  backend.reply(200, { count: 120, results: rows(50) })
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
  vi.unstubAllGlobals()
})

describe('useAdminList reads', () => {
  it('reads at once with page, page_size and `_`, in that order, and nothing else', async () => {
    const list = useAdminList('users/')
    await vi.waitFor(() => expect(list.loading.value).toBe(false))
    expect(backend.requests).toHaveLength(1)
    expect(backend.last().path).toBe('/api/admin/users/')
    expect(keysOf()).toEqual(['page', 'page_size', '_'])
    expect(queryOf()).toMatchObject({ page: '1', page_size: '50' })
    expect(Math.abs(Number(queryOf()._) - Date.now())).toBeLessThan(5000)
    expect([list.items.value.length, list.totalRecords.value]).toEqual([50, 120])
  })

  it('makes no read when autoFetch is false, and starts from the page size given', async () => {
    const list = useAdminList('users/', { autoFetch: false, pageSize: 20 })
    await settle()
    expect(backend.requests).toHaveLength(0)
    await list.fetch()
    expect(queryOf().page_size).toBe('20')
  })

  it('a page event keeps filters and search; 20 a page from page 3 asks page 6', async () => {
    const list = useAdminList('users/', { autoFetch: false })
    list.search.value = 'ivan'
    await list.setFilter('platform', 'ps')
    await list.onPage({ first: 100, rows: 50 })
    expect(queryOf()).toMatchObject({ page: '3', search: 'ivan', platform: 'ps' })
    await list.onPage({ first: 100, rows: 20 })
    expect(queryOf()).toMatchObject({ page: '6', page_size: '20' })
  })

  it('a filter change from page 3 reads page 1; a cleared filter leaves its key out', async () => {
    const list = useAdminList('users/', { autoFetch: false })
    await list.onPage({ first: 100, rows: 50 })
    await list.setFilter('is_admin', 'true')
    expect(queryOf()).toMatchObject({ page: '1', is_admin: 'true' })
    await list.setFilter('is_admin', '')
    expect(keysOf()).toEqual(['page', 'page_size', '_'])
    await list.setFilter('platform', 'none')
    await list.clearFilters()
    expect(keysOf()).toEqual(['page', 'page_size', '_'])
  })

  it('sends one search read a pause after the last key, from page 1', async () => {
    vi.useFakeTimers()
    const list = useAdminList('users/', { autoFetch: false })
    list.first.value = 100
    for (const text of [' ', '  iv', '  ivan petrov ']) {
      list.search.value = text
      list.onSearchInput()
      await vi.advanceTimersByTimeAsync(SEARCH_PAUSE_MS - 50)
    }
    expect(backend.requests).toHaveLength(0)
    await vi.advanceTimersByTimeAsync(50)
    expect(backend.requests).toHaveLength(1)
    expect(backend.last().url).toMatch(/\?page=1&page_size=50&search=ivan\+petrov&_=\d+$/)

    list.search.value = '   '
    list.onSearchInput()
    await vi.advanceTimersByTimeAsync(SEARCH_PAUSE_MS)
    expect(keysOf()).toEqual(['page', 'page_size', '_'])
  })

  it.each([
    ['a bare array of 7', rows(7), 7, 7],
    ['an empty envelope', { results: [], count: 0 }, 0, 0],
    ['a count of 12000', { count: 12000, results: rows(50) }, 50, 12000],
    ['neither array nor results', { detail: 'x' }, 0, 0],
  ])('reads %s', async (_name, body, items, total) => {
    backend.reply(200, body)
    const list = useAdminList('users/', { autoFetch: false })
    await list.fetch()
    expect([list.items.value.length, list.totalRecords.value]).toEqual([items, total])
  })
})

describe('useAdminList failures and overlaps', () => {
  it('a failed read keeps rows and total and marks the list failed until a read succeeds', async () => {
    const list = useAdminList('users/', { autoFetch: false })
    await list.fetch()
    backend.replyOnce(500)
    backend.replyOnce(500)
    await list.setFilter('is_admin', 'true')
    expect(backend.requests).toHaveLength(3) // the first read, then one retry of the failed one
    expect([list.items.value.length, list.totalRecords.value, list.failed.value, list.loading.value]).toEqual([50, 120, true, false])
    backend.replyOnce(200, { count: 3, results: rows(3) })
    await list.fetch()
    expect([list.items.value.length, list.totalRecords.value, list.failed.value]).toEqual([3, 3, false])
  })

  it('only the latest started read writes the rows; loading stays on while any runs', async () => {
    let releaseOld: () => void = () => {}
    backend.respond(async (request) => {
      if (request.query.search === 'old') {
        await new Promise<void>((resolve) => { releaseOld = resolve })
        return { status: 200, body: { count: 1, results: rows(1, 900) } }
      }
      return { status: 200, body: { count: 2, results: rows(2, 100) } }
    })
    const list = useAdminList('users/', { autoFetch: false })
    list.search.value = 'old'
    const older = list.fetch()
    list.search.value = 'new'
    await list.fetch()
    expect(list.items.value.map(r => r.id)).toEqual([100, 101])
    expect(list.loading.value).toBe(true)
    releaseOld()
    await older
    expect(list.items.value.map(r => r.id)).toEqual([100, 101])
    expect([list.totalRecords.value, list.loading.value]).toEqual([2, false])
  })

  it('writes an exception to the console and keeps the list', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {})
    const list = useAdminList('users/', { autoFetch: false })
    await list.fetch()
    vi.spyOn(Date, 'now').mockImplementation(() => { throw new Error('clock') })
    await list.fetch()
    expect(log).toHaveBeenCalledWith('Admin list fetch error (users/):', expect.any(Error))
    expect([list.items.value.length, list.loading.value]).toEqual([50, false])
  })
})
