import { describe, expect, it } from 'vitest'
import { flagSummary, hasFlags } from './contentFlags'

describe('flagSummary', () => {
  it.each([
    ['the table\'s order, not the record\'s', { story: true, grind: true, missable: true }, 'miss · story · grind'],
    ['marks that are not shown', { unmissable: true, next_playthrough: true, difficulty_depends: true, confirmed: true }, '—'],
    ['no mark set', {}, '—'],
    ['false and null are not set', { missable: false, story: null, grind: true }, 'grind'],
    ['only true counts', { missable: 1, story: 'yes' } as never, '—'],
    ['all twelve', {
      finish_story: true, difficult: true, time_consuming: true, unobtainable: true, time_limited: true, grind: true,
      multiplayer: true, online: true, buggy: true, collectable: true, story: true, missable: true,
    }, 'miss · story · coll · bug · online · mp · grind · time · unobt · long · hard · finish'],
  ])('%s', (_name, flags, expected) => {
    expect(flagSummary(flags)).toBe(expected)
  })

  it.each([
    [{}, true], [{ confirmed: false }, true], [undefined, false], [null, false], [[], false], ['x', false],
  ])('a flag record in %o: %o', (flags, expected) => {
    expect(hasFlags(flags)).toBe(expected)
  })
})
