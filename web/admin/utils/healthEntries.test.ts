import { describe, expect, it } from 'vitest'
import { entriesOf, entryOf, namedEntriesOf, tailLines } from './healthEntries'

describe('health entries', () => {
  it.each([
    [{ a: 1 }, { a: 1 }],
    [null, {}],
    [undefined, {}],
    ['text', {}],
    [7, {}],
    [[1, 2], {}],
  ])('entryOf(%j) is %j', (value, expected) => {
    expect(entryOf(value)).toEqual(expected)
  })

  it.each([
    [[{ name: 'hltb' }, null, 'x', [3]], [{ name: 'hltb' }, {}, {}, {}]],
    [{ name: 'hltb' }, []],
    ['hltb', []],
    [null, []],
  ])('entriesOf(%j) is %j', (value, expected) => {
    expect(entriesOf(value)).toEqual(expected)
  })

  it.each([
    [{ hltb: { passed: 1 }, stratege: null, psn: 'bad' }, [['hltb', { passed: 1 }], ['stratege', {}], ['psn', {}]]],
    ['hltb', []],
    [['a'], []],
    [null, []],
  ])('namedEntriesOf(%j) is %j', (value, expected) => {
    expect(namedEntriesOf(value)).toEqual(expected)
  })

  it.each([
    [['a', 'b'], ['a', 'b']],
    ['one text\nwith a break', ['one text\nwith a break']],
    ['', []],
    [[null, 3, 'c'], ['', '3', 'c']],
    [{ 0: 'a' }, []],
    [null, []],
  ])('tailLines(%j) is %j', (value, expected) => {
    expect(tailLines(value)).toEqual(expected)
  })
})
