// The game fixtures hold the cases the pages are tested against.
import { describe, expect, it } from 'vitest'
import * as fixtures from '../../tests/fixtures/games/index.mjs'
import { generateAchievements, largeAchievementsList } from '../../tests/fixtures/games/generate.mjs'
import type { AchievementRecord, PlatformAchievements } from './types/achievements'
import {
  filterAchievements, filterCounts, flagButtons, groupAchievements, sortAchievements,
} from './utils/achievementFilters'
import { isMasked } from './utils/achievementCard'
import { choosePlatform, defaultPlatformRecord, latestUnlockPlatform } from './utils/platformChoice'

const list = (signedIn: boolean) => fixtures.achievementsList(signedIn) as PlatformAchievements[]

describe('game 7 fixture', () => {
  it('is on Steam, Xbox and PlayStation, with two PlayStation records of the player', () => {
    const platforms = list(true)
    expect(platforms.map(p => p.platform_title)).toEqual(['Steam', 'Xbox', 'PlayStation'])
    const ps = platforms[2].game_platform_infos
    expect(ps.filter(r => r.is_user_owned).map(r => r.game_id_on_platform)).toEqual(['CUSA12345_00', 'PPSA04567_00'])
  })

  it('sends a player without a stored platform to Xbox, the latest unlock', () => {
    expect(latestUnlockPlatform(list(true))?.platform_title).toBe('Xbox')
    expect(choosePlatform(list(true), null, null, 7)?.replaceWith).toBe('/games/7/achivements/xbox')
    expect(choosePlatform(list(false), null, null, 7)?.replaceWith).toBe('/games/7/achivements/steam')
  })

  it('has the base game first, then both add-ons, a secret to uncover and flags to filter by', () => {
    const achievements = defaultPlatformRecord(list(true)[1])?.achievements as AchievementRecord[]
    const groups = groupAchievements(sortAchievements(achievements))
    expect(groups.map(g => g.title)).toEqual(['Основная игра', 'Каменный берег', 'Ледяная корона'])
    expect(achievements.some(a => isMasked(a, false))).toBe(true)
    expect(flagButtons(filterCounts(achievements), 'all').length).toBeGreaterThan(5)
  })

  it.each([
    ['PlayStation', 'rarity_ps'],
    ['Xbox', 'rarity_xbox'],
  ])('carries rarities on %s only', (title, member) => {
    for (const p of list(true)) {
      const has = p.game_platform_infos.some(r => r.achievements?.some(a => member in a))
      expect(has).toBe(p.platform_title === title)
    }
  })

  it('answers an unknown game with nothing and game 8 with an empty list', () => {
    expect(fixtures.publicGame(999)).toBeNull()
    expect(fixtures.publicAchievements(8, true)).toEqual([])
    expect(fixtures.userGame(8)).toHaveProperty('error')
    expect(fixtures.gameHeader(7)).toMatchObject({ release_year: 2019, main_completion_hours: 30 })
  })

  it.each([
    ['/api/game/public/7', true, 200, { id: 7 }],
    ['/api/game/public/999', false, 404, { detail: 'Not found.' }],
    ['/api/game/public/7/header/', false, 200, { release_year: 2019 }],
    ['/api/game/public/7/achievements/stats/', false, 200, { total_players: 120 }],
    ['/api/game/public/999/achievements/', true, 404, {}],
    ['/api/game/account/user-game/7/', true, 200, { game_id: 7 }],
    ['/api/game/account/user-game/7/', false, 401, {}],
    ['/api/game/account/user-game/8/', true, 200, { error: expect.any(String) }],
  ])('answers %s (signed in: %s) with %i', (path, signedIn, status, body) => {
    expect(fixtures.answerGameApi(path, signedIn)).toMatchObject({ status, body })
  })

  it('gives a visitor public records only, and no answer for other paths', () => {
    const reply = fixtures.answerGameApi('/api/game/public/7/achievements/', false)?.body as PlatformAchievements[]
    expect(reply.flatMap(p => p.game_platform_infos).every(r => !r.is_user_owned)).toBe(true)
    expect(fixtures.answerGameApi('/api/game/public/7/', false)).toBeNull()
    expect(fixtures.answerGameApi('/api/game/search/', false)).toBeNull()
    const large = fixtures.answerGameApi('/api/game/public/2000/achievements/', true)?.body as PlatformAchievements[]
    expect(large[0].game_platform_infos[0].achievements).toHaveLength(2000)
  })

  it('hands out copies', () => {
    const first = fixtures.publicGame(7) as { title: string }
    first.title = 'changed'
    expect((fixtures.publicGame(7) as { title: string }).title).toBe('Северный предел')
  })
})

describe('large list', () => {
  it('is the same on every run', () => {
    expect(generateAchievements(50)).toEqual(generateAchievements(50))
    expect(largeAchievementsList(2000)[0].game_platform_infos[0].achievements).toHaveLength(2000)
  })

  it('counts, sorts, filters and groups 2,000 achievements quickly', () => {
    const achievements = generateAchievements(2000) as AchievementRecord[]
    // The process's own processor time, not the clock: the suite runs beside
    // other work, which stretches wall time but not the time spent here.
    const started = process.cpuUsage()
    const counts = filterCounts(achievements)
    const sorted = sortAchievements(achievements)
    for (const search of ['', 'б', 'бу', 'буря', 'storm 1']) {
      groupAchievements(filterAchievements(sorted, 'unachieved', search))
    }
    const used = process.cpuUsage(started)
    const elapsed = (used.user + used.system) / 1000
    console.info(`2,000 achievements: counted, sorted and filtered five times in ${elapsed.toFixed(1)} ms of processor time`)
    expect(counts.all).toBe(2000)
    expect(groupAchievements(sorted).length).toBe(11)
    // Far above what it takes; a quadratic slip would cross it.
    expect(elapsed).toBeLessThan(500)
  })
})
