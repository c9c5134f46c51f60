import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { stubBackend, signIn, type StubReply } from '#core/testing'
import { useCatalogue } from './useCatalogue'

let backend: ReturnType<typeof stubBackend>
beforeEach(() => { backend = stubBackend() })
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks() })

const flush = () => new Promise(resolve => setTimeout(resolve, 0))

describe('the catalogue lists', () => {
  it('asks popular, recent, rating, most played at once, without a token, and fills each section', async () => {
    signIn('secret')
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    backend.respond((req): StubReply => {
      if (req.path === '/api/groups-game-popular') return { status: 500 }
      if (req.path === '/api/groups-game-rating') return { status: 200, body: { not: 'a list' } }
      return { status: 200, body: [{ id: 1, title: req.path }] }
    })
    const catalogue = useCatalogue()
    expect(Object.values(catalogue.loading)).toEqual([true, true, true, true])
    await catalogue.loadLists()
    expect(backend.requests.map(r => r.path)).toEqual([
      '/api/groups-game-popular', '/api/groups-game-recent', '/api/groups-game-rating', '/api/groups-game-most-played',
    ])
    expect(backend.requests.every(r => !('authorization' in r.headers) && !('Authorization' in r.headers))).toBe(true)
    expect(catalogue.lists.top).toEqual([])
    expect(catalogue.lists.rating).toEqual([])
    expect(catalogue.lists.recent).toEqual([{ id: 1, title: '/api/groups-game-recent' }])
    expect(Object.values(catalogue.loading)).toEqual([false, false, false, false])
    expect(error).toHaveBeenCalledWith('Failed to load groups-game-popular', expect.anything())
  })

  it('a list of 10,000 games keeps the 8 a section shows, in the order delivered', async () => {
    backend.reply(200, Array.from({ length: 10_000 }, (_, i) => ({ id: i + 1, title: `Игра ${i + 1}` })))
    const catalogue = useCatalogue()
    await catalogue.loadLists()
    for (const list of Object.values(catalogue.lists)) expect(list.map(g => g.id)).toEqual([1, 2, 3, 4, 5, 6, 7, 8])
  })
})

describe('the search', () => {
  it('sends nothing below two trimmed characters, and the trimmed text otherwise', async () => {
    backend.reply(200, [])
    const catalogue = useCatalogue()
    await catalogue.search('a')
    await catalogue.search(' a ')
    expect(backend.requests).toHaveLength(0)
    expect(catalogue.searching.value).toBe(false)
    await catalogue.search(' ab ')
    expect(backend.requests.map(r => r.query)).toEqual([{ query: 'ab' }])
  })

  it('keeps only the answer to the latest input, even when an older one comes later', async () => {
    const held: ((reply: StubReply) => void)[] = []
    backend.respond(req => (req.query.query === 'ab'
      ? new Promise<StubReply>(resolve => held.push(resolve))
      : { status: 200, body: [{ id: 3, title: 'abc' }] }))
    const catalogue = useCatalogue()
    const first = catalogue.search('ab')
    await flush()
    await catalogue.search('abc')
    expect(catalogue.results.value).toEqual([{ id: 3, title: 'abc' }])
    held[0]!({ status: 200, body: [{ id: 2, title: 'ab' }] })
    await first
    expect(catalogue.results.value).toEqual([{ id: 3, title: 'abc' }])
    expect(catalogue.searching.value).toBe(false)
  })

  it('drops an answer that comes after the text fell below two characters', async () => {
    const held: ((reply: StubReply) => void)[] = []
    backend.respond(() => new Promise<StubReply>(resolve => held.push(resolve)))
    const catalogue = useCatalogue()
    const pending = catalogue.search('ab')
    await flush()
    expect(catalogue.searching.value).toBe(true)
    await catalogue.search('a')
    held[0]!({ status: 200, body: [{ id: 2 }] })
    await pending
    expect(catalogue.results.value).toEqual([])
    expect(catalogue.searching.value).toBe(false)
  })

  it('a failed or odd answer gives no results', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    backend.replyOnce(500)
    backend.replyOnce(200, { results: [] })
    const catalogue = useCatalogue()
    await catalogue.search('ab')
    expect(catalogue.results.value).toEqual([])
    expect(error).toHaveBeenCalledWith('Search failed', expect.anything())
    await catalogue.search('abc')
    expect(catalogue.results.value).toEqual([])
  })
})
