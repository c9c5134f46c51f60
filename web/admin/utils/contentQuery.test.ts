import { describe, expect, it } from 'vitest'
import { queryText } from './contentQuery'

describe('queryText', () => {
  it.each([
    [{ achievement_id: '12' }, '12'],
    [{ achievement_id: '' }, null],
    [{ achievement_id: ['12', '13'] }, null],
    [{ achievement_id: ['12'] }, null],
    [{ achievement_id: null }, null],
    [{}, null],
    [{ achievement_id: ' 12 ' }, ' 12 '],
  ])('%o gives %o', (query, expected) => {
    expect(queryText(query, 'achievement_id')).toBe(expected)
  })
})
