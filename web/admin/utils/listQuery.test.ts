import { describe, expect, it } from 'vitest'
import { encodeQuery } from '#core/api'
import { listQuery, readListReply } from './listQuery'

const base = { first: 0, rows: 50, search: '', extraParams: {} }

describe('listQuery, form-encoded', () => {
  it.each([
    ['a fresh list', base, 'page=1&page_size=50&_=7'],
    ['first 100 at 50 a page', { ...base, first: 100 }, 'page=3&page_size=50&_=7'],
    ['first 100 at 20 a page', { ...base, first: 100, rows: 20 }, 'page=6&page_size=20&_=7'],
    ['a search with spaces around and inside', { ...base, search: '  ivan petrov ' }, 'page=1&page_size=50&search=ivan+petrov&_=7'],
    ['blanks alone', { ...base, search: ' \t ' }, 'page=1&page_size=50&_=7'],
    ['filters in the order they were set', { ...base, extraParams: { platform: 'none', is_admin: 'true' } }, 'page=1&page_size=50&platform=none&is_admin=true&_=7'],
    ['empty filters left out', { ...base, extraParams: { a: '', b: null, c: undefined, d: 'x' } }, 'page=1&page_size=50&d=x&_=7'],
    ['0 and false sent as text', { ...base, extraParams: { n: 0, f: false } }, 'page=1&page_size=50&n=0&f=false&_=7'],
    ['text that needs encoding', { ...base, search: 'a&b=c', extraParams: { q: 'x y' } }, 'page=1&page_size=50&search=a%26b%3Dc&q=x+y&_=7'],
  ])('%s', (_name, state, expected) => {
    expect(encodeQuery(listQuery(state, 7), 'form')).toBe(`?${expected}`)
  })
})

describe('readListReply', () => {
  const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1 }))
  it.each([
    ['a bare array', rows(7), 7, 7],
    ['an envelope', { count: 120, results: rows(50) }, 50, 120],
    ['an envelope with every second row null', { count: 4, results: [{ id: 1 }, null, { id: 3 }, null] }, 2, 4],
    ['a bare array with a row of another shape', [{ id: 1 }, 'x', [{ id: 2 }]], 1, 1],
    ['an empty envelope', { results: [], count: 0 }, 0, 0],
    ['results without a count', { results: rows(3) }, 3, 3],
    ['a count without results', { count: 12 }, 0, 12],
    ['null', null, 0, 0],
    ['a text', 'oops', 0, 0],
  ])('%s', (_name, body, items, total) => {
    const reply = readListReply(body)
    expect([reply.items.length, reply.total]).toEqual([items, total])
  })
})
