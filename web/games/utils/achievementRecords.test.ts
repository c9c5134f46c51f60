import { describe, expect, it } from 'vitest'
import { ACHIEVEMENT_FLAGS, hasFlag, LIST_FLAGS, listFlagTags } from './achievementFlags'
import { hasPlatinumFacts, isBaseGameAchievement, platinumFacts, readCommentSummary, readPlatformList } from './achievementRecords'
import { psRarityColor, rarityDisplay } from './rarity'

describe('base game or add-on', () => {
  it.each([
    [undefined, true],
    [null, true],
    ['', true],
    ['default', true],
    ['DEFAULT', true],
    ['Default', true],
    ['Season Pass', false],
    // Only the list's grouping trims; the test itself does not.
    [' default ', false],
    ['  ', false],
  ])('group %j is base: %s', (group, base) => {
    expect(isBaseGameAchievement({ group })).toBe(base)
  })
})

describe('comment summary', () => {
  it.each([
    [{ total: 3, types: { advice: 2 } }, { total: 3, advice: 2, question: 0, useful_link: 0 }],
    [undefined, { total: 0, advice: 0, question: 0, useful_link: 0 }],
    [null, { total: 0, advice: 0, question: 0, useful_link: 0 }],
    [{ types: { question: 1, useful_link: 4 } }, { total: 0, advice: 0, question: 1, useful_link: 4 }],
    [{ total: '5', types: null }, { total: 0, advice: 0, question: 0, useful_link: 0 }],
  ])('%j reads as %j', (summary, counts) => {
    expect(readCommentSummary(summary as never)).toEqual(counts)
  })
})

describe('flags', () => {
  it('keeps fifteen flags, the first twelve shown by the list with five warnings', () => {
    expect(ACHIEVEMENT_FLAGS.map(f => f.key)).toEqual([
      'story', 'missable', 'collectable', 'buggy', 'online', 'multiplayer', 'grind', 'time_limited',
      'difficulty_depends', 'time_consuming', 'unmissable', 'unobtainable', 'finish_story', 'next_playthrough', 'difficult',
    ])
    expect(LIST_FLAGS.every(f => f.listLabel && f.color && f.background)).toBe(true)
    expect(ACHIEVEMENT_FLAGS.slice(12).every(f => f.listLabel === null)).toBe(true)
    expect(ACHIEVEMENT_FLAGS.filter(f => f.warning).map(f => f.key))
      .toEqual(['missable', 'buggy', 'online', 'grind', 'time_limited'])
  })

  it.each([
    [{ story: true }, 'grind', false],
    [undefined, 'story', false],
    [null, 'story', false],
    [{ grind: true }, 'grind', true],
    [{ grind: 'true' }, 'grind', false],
  ])('%j has %s: %s', (details, key, set) => {
    expect(hasFlag(details as never, key as never)).toBe(set)
  })

  it('tags a card with its set list flags in table order, never the page-only ones', () => {
    const tags = listFlagTags({ unobtainable: true, story: true, difficult: true, grind: false, missable: true })
    expect(tags.map(t => [t.listLabel, t.color, t.background])).toEqual([
      ['Сюжетные', '#0369a1', '#e0f2fe'],
      ['Пропускаемые', '#991b1b', '#fee2e2'],
      ['Недостижимые', '#374151', '#e5e7eb'],
    ])
  })
})

describe('rarity', () => {
  it.each([
    ['Gold', '#f5c519'],
    ['platinum', '#94a3ff'],
    ['SILVER', '#b1b3b3'],
    ['bronze', '#8c6239'],
    ['Legendary', null],
    ['constructor', null],
    [undefined, null],
  ])('trophy grade %j is coloured %j', (grade, color) => {
    expect(psRarityColor(grade)).toBe(color)
  })

  const achievement = { rarity_ps: 'Gold', rarity_xbox: 50 }
  it.each([
    ['PlayStation', { kind: 'ps', grade: 'gold', color: '#f5c519' }],
    ['Xbox', { kind: 'xbox', value: '50', color: '#107c10', icon: 'fa-solid fa-g' }],
    ['playstation', null],
    ['XBOX', null],
    ['Steam', null],
    [null, null],
  ])('on platform %j shows %j', (platform, shown) => {
    expect(rarityDisplay(achievement, platform)).toEqual(shown)
  })

  it('shows nothing on its platform when the value is absent, and Xbox text as sent', () => {
    expect(rarityDisplay({}, 'PlayStation')).toBeNull()
    expect(rarityDisplay({ rarity_xbox: null }, 'Xbox')).toBeNull()
    expect(rarityDisplay({ rarity_xbox: '15G' }, 'Xbox')).toMatchObject({ value: '15G' })
  })
})

describe('platinum estimates', () => {
  it.each([
    [undefined, { difficulty: null, playthroughs: null, hours: null }, false],
    [{ platinum_difficulty: 0, playthroughs: 2 }, { difficulty: null, playthroughs: 2, hours: null }, true],
    [{ platinum_difficulty: 7, completionist_hours: 45 }, { difficulty: 7, playthroughs: null, hours: 45 }, true],
    [{ platinum_difficulty: 0, playthroughs: 0, completionist_hours: 0 }, { difficulty: null, playthroughs: null, hours: null }, false],
  ])('%j gives %j', (data, facts, any) => {
    expect(platinumFacts(data)).toEqual(facts)
    expect(hasPlatinumFacts(data)).toBe(any)
  })
})

it.each([
  [[{ platform_id: 1 }], 1],
  [{ detail: 'x' }, 0],
  [null, 0],
  ['[]', 0],
  [[null, { platform_id: 1 }, 'x'], 1],
])('list reply %j holds %i platforms', (reply, n) => {
  expect(readPlatformList(reply)).toHaveLength(n)
})

it('skips the records of another shape inside a platform and its records', () => {
  const achievement = { id: 5, title: 'A' }
  expect(readPlatformList([{ platform_id: 1, game_platform_infos: [null, { platform_info_id: 2, achievements: [achievement, null] }] }, { platform_id: 2 }]))
    .toEqual([{ platform_id: 1, game_platform_infos: [{ platform_info_id: 2, achievements: [achievement] }] }, { platform_id: 2 }])
})
