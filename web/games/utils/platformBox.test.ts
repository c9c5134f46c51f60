import { describe, expect, it } from 'vitest'
import type { PlatformAchievements } from '../types/achievements'
import { platformButtons, statsRow } from './platformBox'

const ach = (achieved: boolean) => ({ id: 1, achieved })

describe('platform buttons', () => {
  const ps: PlatformAchievements = {
    platform_id: 3,
    platform_title: 'PlayStation',
    unique_achievements_count: 0,
    game_platform_infos: [
      { platform_info_id: 30, is_user_owned: false, achievements: [ach(false)] },
      { platform_info_id: 31, is_user_owned: true, game_id_on_platform: '', achievements: [ach(true), ach(false)] },
      { platform_info_id: 32, is_user_owned: true, game_id_on_platform: 'PPSA1', achievements: [] },
    ],
  }
  const steam: PlatformAchievements = {
    platform_id: 1,
    platform_title: 'Steam',
    unique_achievements_count: 2,
    game_platform_infos: [{ platform_info_id: 10, is_user_owned: true, achievements: [ach(true)] }],
  }

  it('labels owned records by their id on the platform, else by position, and gives the others no button', () => {
    expect(platformButtons([ps], 3, 32).map(b => [b.record?.platform_info_id, b.label, b.progress, b.tooltip, b.marked])).toEqual([
      [31, 'P1', '1/2', 'PlayStation Профиль 1', false],
      [32, 'PPSA1', '0/0', 'PlayStation PPSA1', true],
    ])
  })

  it.each([
    ['selected', 1, { count: 2, tooltip: '2 уникальных для этой платформы' }],
    ['another platform selected', 3, null],
  ])('a single owned record has no label and shows its unique star only when %s', (_, selected, unique) => {
    const [button] = platformButtons([steam], selected, 10)
    expect(button.label).toBeNull()
    expect(button.unique).toEqual(unique)
  })

  it('shows no star without unique achievements and "--/" with the first record where nothing is owned', () => {
    expect(platformButtons([ps], 3, 31)[0].unique).toBeNull()
    const other = { platform_id: 9, platform_title: 'Epic', game_platform_infos: [] }
    expect(platformButtons([other], null, null)).toMatchObject([
      { kind: 'platform', progress: '--/0', tooltip: 'Epic', icon: { letter: 'E' }, marked: false },
    ])
  })
})

describe('stats row', () => {
  const withFacts = { platform_id: 1, platform_title: 'Steam', game_platform_infos: [], user_platinum_data: { playthroughs: 2 } }
  const without = { platform_id: 2, platform_title: 'Xbox', game_platform_infos: [] }

  it.each([
    ['no platform has estimates', [without], without, null],
    ['another platform has them', [withFacts, without], without, { difficulty: null, playthroughs: null, hours: null }],
    ['the current one has them', [withFacts, without], withFacts, { difficulty: null, playthroughs: 2, hours: null }],
  ])('platinum block when %s', (_, platforms, current, platinum) => {
    expect(statsRow(platforms, current, {}).platinum).toEqual(platinum)
  })

  it('reads 0/0 until the counts arrive or after they failed', () => {
    expect(statsRow([], null, {})).toMatchObject({ platinumPlayers: '0/0', perfectPlayers: '0/0' })
    expect(statsRow([], null, undefined)).toMatchObject({ platinumPlayers: '0/0', perfectPlayers: '0/0' })
  })
})
