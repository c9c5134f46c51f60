import { afterEach, describe, expect, it } from 'vitest'
import { vi } from 'vitest'
import { stubRuntimeConfig } from '#core/testing'
import { platformLines, readGamesReply } from './gameMarks'

afterEach(() => { vi.unstubAllGlobals() })

describe('the games list reply', () => {
  it.each([
    ['a page', { count: 120, results: [{ id: 1 }] }, 1, 120],
    ['a page with every second row null', { count: 3, results: [{ id: 1 }, null, { id: 3 }] }, 2, 3],
    ['no count', { results: [{ id: 1 }, { id: 2 }] }, 2, 0],
    ['a bare array', [{ id: 1 }], 0, 0],
    ['null', null, 0, 0],
    ['no results', { count: 5 }, 0, 5],
    ['a count that is no number', { count: 'many', results: [] }, 0, 0],
  ])('%s', (_, body, rows, total) => {
    const reply = readGamesReply(body)
    expect([reply.items.length, reply.total]).toEqual([rows, total])
  })
})

describe('platform lines and their outside links', () => {
  it('puts the id in as one segment or as the search query, and links nothing else', () => {
    stubRuntimeConfig({ steamDbUrl: 'https://steamdb.test/', webSearchUrl: 'https://search.test/s' })
    expect(platformLines({
      id: 1, title: 't', platforms: [
        { platform: 'Steam', game_id_on_platform: '620' },
        { platform: 'Steam', game_id_on_platform: '../620?x' },
        { platform: 'PlayStation', game_id_on_platform: 'CUSA 1&q=2' },
        { platform: 'Xbox', game_id_on_platform: '9N' },
      ],
    })).toEqual([
      { text: 'Steam ID: 620', link: 'https://steamdb.test/app/620/' },
      { text: 'Steam ID: ../620?x', link: 'https://steamdb.test/app/..%2F620%3Fx/' },
      { text: 'PlayStation ID: CUSA 1&q=2', link: 'https://search.test/s?q=CUSA+1%26q%3D2' },
      { text: 'Xbox ID: 9N', link: null },
    ])
  })

  it('skips a platform record that is no record', () => {
    const row = JSON.parse('{"id":1,"title":"t","platforms":[null,{"platform":"Xbox","game_id_on_platform":"9N"},"x"]}')
    expect(platformLines(row)).toEqual([{ text: 'Xbox ID: 9N', link: null }])
  })
})
