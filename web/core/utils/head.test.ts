import { describe, it, expect } from 'vitest'
import { canonicalUrl } from './head'

describe('canonicalUrl', () => {
  it.each([
    ['/Games', { utm: 'x', sort: 'a', page: '2' }, 'https://norvalis.ru/games?page=2&sort=a'],
    ['/games', { utm: 'x' }, 'https://norvalis.ru/games'],
    ['/ИГРЫ', {}, 'https://norvalis.ru/игры'],
    ['/games', { tag: ['b', 'a'], q: 'Zelda' }, 'https://norvalis.ru/games?q=Zelda&tag=b&tag=a'],
  ])('%s %j → %s', (path, query, expected) => {
    expect(canonicalUrl('https://norvalis.ru', path, query)).toBe(expected)
  })
})
