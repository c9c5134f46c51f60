import { describe, it, expect } from 'vitest'
import type { UserGameRecord } from '#games'
import {
  INITIAL_PROGRESS, STATUS_OPTIONS, filterLibrary, matchesProgress, platformOptions, sortLibrary, syncDescription,
  type LibrarySelections,
} from './libraryView'
import { GAME_RATINGS } from './gameRating'

const HOUR = 3_600_000
const NOW = Date.UTC(2026, 11, 16, 12)

describe('syncDescription', () => {
  it.each([
    [new Date(NOW - 5 * HOUR).toISOString(), 'Обновлены 5 часов назад'],
    [new Date(NOW - 90 * 60_000).toISOString(), 'Обновлены 1 часов назад'],
    [new Date(NOW - 59 * 60_000).toISOString(), 'Обновлены 0 часов назад'],
    [new Date(NOW + HOUR).toISOString(), 'Обновлены 0 часов назад'],
    [null, ''], [undefined, ''], ['', ''], ['не дата', ''],
  ])('%s', (sync, text) => {
    expect(syncDescription(sync, NOW)).toBe(text)
  })
})

describe('platformOptions', () => {
  it.each([
    [{ steam_id: '765', ps_id: 'psn', xbox_id: 'tag' }, ['Steam', 'PS', 'Xbox'], ['Steam', 'PlayStation', 'Xbox']],
    [{ xbox_id: 'tag', steam_id: 765 }, ['Steam', 'Xbox'], ['Steam', 'Xbox']],
    [{ steam_id: '', ps_id: null, xbox_id: 'tag' }, ['Xbox'], ['Xbox']],
    [{}, [], []],
    [null, [], []],
  ])('%j', (account, labels, values) => {
    const options = platformOptions(account as never)
    expect(options.map(o => o.label)).toEqual(labels)
    expect(options.map(o => o.value)).toEqual(values)
  })
})

const all = (over: Partial<LibrarySelections> = {}): LibrarySelections => ({
  search: '',
  platforms: ['Steam', 'PlayStation', 'Xbox'],
  statuses: [...STATUS_OPTIONS],
  progress: [...INITIAL_PROGRESS],
  ratings: GAME_RATINGS.map(r => r.code),
  showHidden: false,
  ...over,
})

const record = (over: Partial<UserGameRecord> = {}): UserGameRecord => ({
  id: 1, game_id: 1, title: 'Игра', platform_info: [{ title: 'Steam' }], current_status: 'Играю',
  latest_played: '2025-01-01', total_hours: 1, game_configs: {}, ...over,
})

const passes = (r: UserGameRecord, over: Partial<LibrarySelections> = {}, hidden: unknown[] = []) =>
  filterLibrary([r], all(over), id => hidden.includes(id)).length === 1

describe('filterLibrary', () => {
  it('every record passes with every value selected, even without game_configs', () => {
    expect(passes(record({ game_configs: undefined }))).toBe(true)
    expect(passes(record({ game_configs: null }))).toBe(true)
  })

  it.each([
    ['"Играю" admits "Пылится"', record({ current_status: 'Пылится' }), { statuses: ['Играю'] }, true],
    ['without "Играю" "Пылится" is gone', record({ current_status: 'Пылится' }), { statuses: ['На паузе', 'Финишировал'] }, false],
    ['"Не запускается" never passes', record({ current_status: 'Не запускается' }), {}, false],
    ['an unknown label never passes', record({ current_status: 'играю' }), {}, false],
    ['an empty platform list passes no platform', record({ platform_info: [] }), {}, false],
    ['a platform not selected', record({ platform_info: [{ title: 'Xbox' }] }), { platforms: ['Steam'] }, false],
    ['one of several platforms selected', record({ platform_info: [{ title: 'Xbox' }, { title: 'Steam' }] }), { platforms: ['Steam'] }, true],
    ['no platform selected', record(), { platforms: [] }, false],
    ['search ignores case', record({ title: 'Ab Cd' }), { search: 'aB' }, true],
    ['"ab " needs a blank after "ab"', record({ title: 'Abc' }), { search: 'ab ' }, false],
    ['"ab " with a blank after "ab"', record({ title: 'Grab it' }), { search: 'ab ' }, true],
    ['a record without a title and a search', record({ title: undefined }), { search: 'a' }, false],
    ['a rating not selected', record({ game_configs: { rating: 'rating_bad' } }), { ratings: ['rating_good'] }, false],
    ['no rating counts as not set', record({ game_configs: {} }), { ratings: ['rating_not_set'] }, true],
    ['no progress selected', record(), { progress: [] }, false],
  ])('%s', (_name, r, over, expected) => {
    expect(passes(r, over as Partial<LibrarySelections>)).toBe(expected)
  })

  it('hidden games pass only while show hidden is on', () => {
    expect(passes(record({ game_id: 5 }), {}, [5])).toBe(false)
    expect(passes(record({ game_id: 5 }), { showHidden: true }, [5])).toBe(true)
    expect(passes(record({ game_id: '5' }), {}, [5])).toBe(true)
  })

  it('keeps full-list order', () => {
    const list = [record({ id: 3 }), record({ id: 1 }), record({ id: 2 })]
    expect(filterLibrary(list, all(), () => false).map(r => r.id)).toEqual([3, 1, 2])
  })
})

describe('matchesProgress', () => {
  it.each([
    ['want_to_play without game_finish', { want_to_play: true }, 'want_to_play', false],
    ['want_to_play without game_finish is "Остальное"', { want_to_play: true }, 'finish_other', true],
    ['want_to_play with finish_not_set', { want_to_play: true, game_finish: 'finish_not_set' }, 'want_to_play', true],
    ['want_to_play with finish_will', { want_to_play: true, game_finish: 'finish_will' }, 'want_to_play', false],
    ['finish_not is "Остальное"', { game_finish: 'finish_not' }, 'finish_other', true],
    ['finish_success is not "Остальное"', { game_finish: 'finish_success' }, 'finish_other', false],
    ['finish_success', { game_finish: 'finish_success' }, 'finish_success', true],
    ['finish_will', { game_finish: 'finish_will' }, 'finish_will', true],
    ['an empty game_platinum is "Остальное"', { game_platinum: '' }, 'platinum_other', true],
    ['platinum_not_set is "Остальное"', { game_platinum: 'platinum_not_set' }, 'platinum_other', true],
    ['platinum_will', { game_platinum: 'platinum_will' }, 'platinum_will', true],
    ['platinum_success', { game_platinum: 'platinum_success' }, 'platinum_success', true],
    ['platinum_success is not "Остальное"', { game_platinum: 'platinum_success' }, 'platinum_other', false],
  ] as const)('%s', (_name, configs, value, expected) => {
    expect(matchesProgress(record({ game_configs: configs }), [value])).toBe(expected)
  })

  it('"Совершенные игры" reads the record\'s own perfect_status', () => {
    expect(matchesProgress(record({ perfect_status: true }), ['perfect_game'])).toBe(true)
    expect(matchesProgress(record({ game_configs: { perfect_status: true } }), ['perfect_game'])).toBe(false)
  })

  it.each<[unknown, boolean]>([
    [true, true], [1, true], ['true', true], ['True', true], ['1', true],
    [false, false], [0, false], ['', false], ['false', false], ['0', false], [null, false], [undefined, false],
    ['no', false], ['yes', false], [2, false], [{}, false],
  ])('"Совершенные игры" takes any true value: perfect_status %j passes %s', (flag, perfect) => {
    expect(matchesProgress(record({ perfect_status: flag }), ['perfect_game'])).toBe(perfect)
  })

  it('a record passes when any selected value of either group matches', () => {
    const r = record({ game_configs: { game_finish: 'finish_success', game_platinum: 'platinum_will' } })
    expect(matchesProgress(r, ['finish_will', 'platinum_will'])).toBe(true)
    expect(matchesProgress(r, ['finish_will', 'platinum_success'])).toBe(false)
  })
})

describe('sortLibrary', () => {
  const games = [
    record({ id: 'old-pin', game_id: 1, latest_played: '2015-06-01', total_hours: 1 }),
    record({ id: 'never', game_id: 2, latest_played: '1970-01-01', total_hours: 500 }),
    record({ id: 'new', game_id: 3, latest_played: '2026-12-01T10:00:00Z', total_hours: 10 }),
    record({ id: 'mid', game_id: 4, latest_played: '2024-01-01', total_hours: 10 }),
    record({ id: 'launched-1970', game_id: 5, latest_played: '1970-01-02', total_hours: 0 }),
  ]
  const pinned = (id: unknown) => id === 1

  it.each([
    ['lastPlayed', ['old-pin', 'new', 'mid', 'launched-1970', 'never']],
    // "new" and "mid" tie on hours and keep their order.
    ['hoursPlayed', ['old-pin', 'never', 'new', 'mid', 'launched-1970']],
  ] as const)('by %s, pinned first', (key, order) => {
    const list = [...games]
    expect(sortLibrary(list, key, pinned)).toBe(list)
    expect(list.map(r => r.id)).toEqual(order)
  })
})
