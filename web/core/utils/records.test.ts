import { describe, expect, it } from 'vitest'
import { isRecord, readList, readListOf, readPage } from './records'

const a = { id: 1 }
const b = { id: 2, game: null }

describe('isRecord', () => {
  it.each([
    [{}, true],
    [{ id: null }, true],
    [null, false],
    [undefined, false],
    [[], false],
    [[a], false],
    ['a', false],
    [0, false],
    [true, false],
  ])('%j → %s', (value, expected) => {
    expect(isRecord(value)).toBe(expected)
  })
})

describe('readList', () => {
  it.each([
    ['every record', [a, b], [a, b]],
    ['every second member null', [a, null, b, null], [a, b]],
    ['null first', [null, a], [a]],
    ['undefined, texts, numbers, booleans', [undefined, 'x', 3, false, a], [a]],
    ['a nested list', [[a], b], [b]],
    ['nothing readable', [null, null], []],
    ['an empty list', [], []],
    ['a record, not a list', a, []],
    ['null', null, []],
    ['undefined', undefined, []],
    ['a text', 'oops', []],
    ['a nested null member kept', [{ id: 3, platform: null }], [{ id: 3, platform: null }]],
  ])('%s', (_name, value, expected) => {
    expect(readList(value)).toEqual(expected)
  })

  it('hands on a list of nothing but records as it came', () => {
    const list = [a, b]
    expect(readList(list)).toBe(list)
  })
})

describe('readListOf', () => {
  it.each([
    ['the member', { results: [a, null, b] }, [a, b]],
    ['a missing member', { count: 3 }, []],
    ['a null member', { results: null }, []],
    ['a list instead of a record', [a], []],
    ['null', null, []],
  ])('%s', (_name, value, expected) => {
    expect(readListOf(value, 'results')).toEqual(expected)
  })
})

describe('readPage', () => {
  const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1 }))
  const holed = (n: number) => rows(n).map((row, i) => (i % 2 ? null : row))
  it.each([
    ['a bare list', rows(7), 7, 7],
    ['a bare list with holes', holed(8), 4, 4],
    ['an envelope', { count: 120, results: rows(50) }, 50, 120],
    ['an envelope with holes keeps its count', { count: 120, results: holed(50) }, 25, 120],
    ['an empty envelope', { results: [], count: 0 }, 0, 0],
    ['results without a count', { results: rows(3) }, 3, 3],
    ['a count without results', { count: 12 }, 0, 12],
    ['a count that is no number', { count: 'many', results: rows(2) }, 2, 2],
    ['null', null, 0, 0],
    ['a text', 'oops', 0, 0],
  ])('%s', (_name, body, items, total) => {
    const page = readPage(body)
    expect([page.items.length, page.total]).toEqual([items, total])
  })
})
