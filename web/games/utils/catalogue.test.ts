import { describe, expect, it } from 'vitest'
import { catalogueMetaLine, formatPlayerCount } from './catalogue'
import type { CataloguePlace } from '../types/catalogue'

describe('formatPlayerCount', () => {
  it.each([
    [0, ''], [undefined, ''], [null, ''], ['x', ''], [1, '1 игроков'], [1000, '1000 игроков'], [1001, '1.0K игроков'],
    [1500, '1.5K игроков'], [1950, '1.9K игроков'], [2550, '2.5K игроков'], [2400, '2.4K игроков'], [15234, '15.2K игроков'],
  ])('%s → %j', (n, text) => {
    expect(formatPlayerCount(n)).toBe(text)
  })
})

describe('catalogueMetaLine', () => {
  it.each<[CataloguePlace, Record<string, unknown>, string]>([
    ['search', { player_count: 1000 }, '1000 игроков'],
    ['search', { player_count: 0 }, ''],
    ['recent', { player_count: 1001 }, '1.0K игроков у нас в базе'],
    ['top', { player_count: 2400 }, '2.4K игроков у нас в базе'],
    ['top', {}, ''],
    ['hours', { total_hours: 350, total_players: 0 }, '350 часов наиграно'],
    ['hours', { total_hours: 350, total_players: 12 }, '350 часов у 12 игроков'],
    // As delivered: no digit grouping, no rounding.
    ['hours', { total_hours: 12345.5, total_players: 1200 }, '12345.5 часов у 1200 игроков'],
    ['hours', { total_hours: 0, total_players: 12 }, ''],
    ['rating', { total_ratings: 15 }, '15 оценок от сообщества'],
    ['rating', { total_ratings: 0, player_count: 5000 }, ''],
  ])('%s %j → %j', (place, game, line) => {
    expect(catalogueMetaLine(game, place)).toBe(line)
  })
})
