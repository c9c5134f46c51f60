import { describe, expect, it } from 'vitest'
import { linkedPlatforms } from './userPlatforms'

describe('linkedPlatforms', () => {
  it.each([
    [['xbox', 'steam', 'ps'], ['Steam', 'PlayStation', 'Xbox']],
    [['ps', 'ps'], ['PlayStation']],
    [['epic', 'xbox'], ['Xbox']],
    [[], []],
    [null, []],
    ['steam', []],
  ])('%o gives %o', (codes, labels) => {
    expect(linkedPlatforms(codes).map(p => p.label)).toEqual(labels)
  })
})
