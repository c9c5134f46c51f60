import { afterEach, describe, expect, it, vi } from 'vitest'
import type { AchievementRecord, PlatformAchievements } from '../types/achievements'
import type { GamePlatformInfo } from '../types/game'
import {
  addressSlug, choosePlatform, currentPlatformRecord, defaultPlatformRecord, latestUnlockPlatform, parseStoredPlatformId,
  platformButtonRecord, achievementPlatformIcon, platformSlug, readLastPlatform, platformRecordProgress, achievementsRouteSegments,
  viewRedirectAddress, writeLastPlatform, achievementsAddress,
} from './platformChoice'

const unlock = (id: number, time?: string): AchievementRecord => ({ id, achieved: true, achieved_time: time })
const locked = (id: number): AchievementRecord => ({ id, achieved: false })
const record = (platform_info_id: number, achievements: AchievementRecord[] = [], is_user_owned = false): GamePlatformInfo =>
  ({ platform_info_id, is_user_owned, achievements })
const platform = (platform_id: number, platform_title: string, records: GamePlatformInfo[] = []): PlatformAchievements =>
  ({ platform_id, platform_title, game_platform_infos: records })

describe('platform slug', () => {
  it.each([
    ['PlayStation', 'playstation'],
    ['Xbox', 'xbox'],
    ['Steam', 'steam'],
    ['Epic Games Store', 'epic-games-store'],
    ['  Nintendo   Switch 2!! ', 'nintendo-switch-2'],
    ['PS5/PS4', 'ps5-ps4'],
    ['Плейстейшн', 'default'],
    ['', 'default'],
    [null, 'default'],
  ])('%j gives %j', (title, slug) => {
    expect(platformSlug(title)).toBe(slug)
  })

  it.each([
    [['STEAM'], 'steam'],
    [['xbox', 'extra', 'more'], 'xbox'],
    ['steam/ignored', 'steam'],
    [[], null],
    [undefined, null],
    ['', null],
  ])('address segments %j give slug %j', (param, slug) => {
    expect(addressSlug(achievementsRouteSegments(param))).toBe(slug)
  })

  it.each([
    [['view', '15', 'more'], '/games/7/achivements/view/15'],
    [['view', '15'], '/games/7/achivements/view/15'],
    [['view'], null],
    [['VIEW', '15'], null],
    [['steam'], null],
    [['view', 'a?b#c'], '/games/7/achivements/view/a%3Fb%23c'],
    [['view', '..'], null],
  ])('segments %j redirect to %j', (segments, address) => {
    expect(viewRedirectAddress('7', segments)).toBe(address)
  })

  it.each<[string | number, string, string | null]>([
    [7, 'Xbox', '/games/7/achivements/xbox'],
    ['7/../../user', 'Steam', '/games/7%2F..%2F..%2Fuser/achivements/steam'],
    ['', 'Steam', null],
  ])('the list address of game %j on %j is %j', (gameId, title, address) => {
    expect(achievementsAddress(gameId, title)).toBe(address)
  })
})

describe('platform selection after a load', () => {
  const steam = platform(1, 'Steam', [record(10, [unlock(1, '2024-03-01T10:00:00Z')], true)])
  const xbox = platform(2, 'Xbox', [record(20, [unlock(2, '2024-05-01T10:00:00Z')], true)])
  const ps = platform(3, 'PlayStation', [record(30, [locked(3)])])
  const list = [steam, xbox, ps]

  it.each([
    ['slug names a platform: kept, storage ignored', list, 'steam', '2', 'Steam', null],
    ['no slug, nothing stored: latest unlock', list, null, null, 'Xbox', '/games/7/achivements/xbox'],
    ['unknown slug: stored platform', list, 'nintendo', '3', 'PlayStation', '/games/7/achivements/playstation'],
    ['stored id no longer listed: latest unlock', list, null, '99', 'Xbox', '/games/7/achivements/xbox'],
    ['stored text that is not a number: latest unlock', list, null, 'abc', 'Xbox', '/games/7/achivements/xbox'],
    ['no unlocks at all (a visitor): first platform', [ps, platform(4, 'Steam')], null, null, 'PlayStation', '/games/7/achivements/playstation'],
  ])('%s', (_, platforms, slug, stored, title, replaceWith) => {
    const choice = choosePlatform(platforms as PlatformAchievements[], slug as string | null, stored as string | null, 7)
    expect(choice?.platform.platform_title).toBe(title)
    expect(choice?.replaceWith).toBe(replaceWith)
  })

  it('selects nothing in an empty list', () => {
    expect(choosePlatform([], 'steam', '1', 7)).toBeNull()
  })

  it('lets the first of two platforms with the same slug win the address', () => {
    const a = platform(5, 'Плейстейшн')
    const b = platform(6, 'Иксбокс')
    expect(choosePlatform([a, b], 'default', null, 7)).toEqual({ platform: a, replaceWith: null })
  })

  it.each([
    ['equal times: first met in list order', [
      platform(1, 'Steam', [record(10, [unlock(1, '2024-01-01T00:00:00Z')])]),
      platform(2, 'Xbox', [record(20, [unlock(2, '2024-01-01T00:00:00Z')])]),
    ], 'Steam'],
    ['later record of a later platform wins', [
      platform(1, 'Steam', [record(10, [unlock(1, '2024-01-01T00:00:00Z')])]),
      platform(2, 'Xbox', [record(20, []), record(21, [unlock(2, '2024-01-02T00:00:00Z')])]),
    ], 'Xbox'],
    ['unlocks without a time and locked achievements with one do not count', [
      platform(1, 'Steam', [record(10, [unlock(1, '2023-01-01T00:00:00Z')])]),
      platform(2, 'Xbox', [record(20, [unlock(2), { id: 3, achieved: false, achieved_time: '2025-01-01T00:00:00Z' }])]),
    ], 'Steam'],
    ['an unreadable time does not win', [
      platform(1, 'Steam', [record(10, [unlock(1, 'soon')])]),
      platform(2, 'Xbox', [record(20, [unlock(2, '2020-01-01T00:00:00Z')])]),
    ], 'Xbox'],
  ])('latest unlock: %s', (_, platforms, title) => {
    expect(latestUnlockPlatform(platforms as PlatformAchievements[])?.platform_title).toBe(title)
  })

  it.each([
    ['3', 3], [' 12 ', 12], ['-1', -1], ['3abc', 3], ['abc', null], ['', null], ['1.5', 1], [null, null],
  ])('stored text %j reads as %j', (text, id) => {
    expect(parseStoredPlatformId(text)).toBe(id)
  })
})

describe('records of a platform', () => {
  const ps = platform(3, 'PlayStation', [record(30), record(31, [], true), record(32, [], true)])

  it('defaults to the first owned record, a platform button to the first record not owned', () => {
    expect(defaultPlatformRecord(ps)?.platform_info_id).toBe(31)
    expect(platformButtonRecord(ps)?.platform_info_id).toBe(30)
    expect(defaultPlatformRecord(platform(1, 'Steam', [record(10), record(11)]))?.platform_info_id).toBe(10)
    expect(defaultPlatformRecord(platform(1, 'Steam'))).toBeNull()
    expect(platformButtonRecord(platform(1, 'Steam', [record(10, [], true)]))?.platform_info_id).toBe(10)
  })

  it.each([
    [32, 32],
    [99, 30],
    [null, 30],
  ])('selected record %j gives current record %j', (selected, current) => {
    expect(currentPlatformRecord(ps, selected)?.platform_info_id).toBe(current)
  })

  it.each([
    [[], { unlocked: 0, total: 0, percent: 0 }],
    [[unlock(1), locked(2), locked(3)], { unlocked: 1, total: 3, percent: 33 }],
    [[unlock(1), locked(2)], { unlocked: 1, total: 2, percent: 50 }],
    [[unlock(1), unlock(2), locked(3)], { unlocked: 2, total: 3, percent: 67 }],
    // 12.5 and 14.5 round up; the second is 14.499… in floating point.
    [[unlock(1), ...Array.from({ length: 7 }, (_, i) => locked(i + 2))], { unlocked: 1, total: 8, percent: 13 }],
    [[...Array.from({ length: 29 }, (_, i) => unlock(i)), ...Array.from({ length: 171 }, (_, i) => locked(100 + i))],
      { unlocked: 29, total: 200, percent: 15 }],
  ])('progress of %#', (achievements, progress) => {
    expect(platformRecordProgress(record(1, achievements as AchievementRecord[]))).toEqual(progress)
  })
})

it.each([
  ['PlayStation', { icon: 'fa-brands fa-playstation', letter: null }],
  ['Xbox', { icon: 'fa-brands fa-xbox', letter: null }],
  ['Steam', { icon: 'fa-brands fa-steam', letter: null }],
  ['steam', { icon: null, letter: 's' }],
  ['Epic', { icon: null, letter: 'E' }],
  ['toString', { icon: null, letter: 't' }],
])('platform %j has icon %j', (title, icon) => {
  expect(achievementPlatformIcon(title)).toEqual(icon)
})

describe('last chosen platform in session storage', () => {
  afterEach(() => {
    vi.unstubAllGlobals()
    sessionStorage.clear()
  })

  it('keeps the platform id as decimal text under the game key', () => {
    writeLastPlatform(7, 3)
    expect(sessionStorage.getItem('last-platform-7')).toBe('3')
    expect(readLastPlatform(7)).toBe('3')
    expect(readLastPlatform(8)).toBeNull()
  })

  it('carries on when the storage refuses', () => {
    vi.stubGlobal('sessionStorage', {
      getItem: () => { throw new Error('denied') },
      setItem: () => { throw new Error('quota') },
      clear: () => {},
    })
    expect(() => writeLastPlatform(7, 3)).not.toThrow()
    expect(readLastPlatform(7)).toBeNull()
  })
})
