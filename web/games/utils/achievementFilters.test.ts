import { describe, expect, it } from 'vitest'
import type { AchievementRecord } from '../types/achievements'
import {
  contentChips, contentColumnTitle, achievementsCounterText, filterAchievements, filterCounts, flagButtons,
  groupAchievements, hasMaskableAchievements, settleFilter, sortAchievements, statusChips, statusColumnTitle,
  toggleAchievementFilter,
} from './achievementFilters'

let nextId = 1
const a = (fields: Partial<AchievementRecord> = {}): AchievementRecord => ({ id: nextId++, ...fields })

// A small record: base and add-on achievements, some unlocked, a few flags.
const list: AchievementRecord[] = [
  a({ title: 'Пролог', achieved: true, achievement_details: { story: true } }),
  a({ title: 'Коллекционер', group: 'default', achievement_details: { collectable: true, missable: true } }),
  a({ title: 'Тайна', hidden: true, group: 'Default', description: 'Найдите секретную комнату' }),
  a({ title: 'Остров', group: 'dlc 1', achieved: true, achievement_details: { story: true, difficult: true } }),
  a({ title: 'Буря', group: 'DLC 2', title_en: 'Storm' }),
]

describe('filter panel counts', () => {
  const counts = filterCounts(list)

  it('counts status, content and each list flag over all current achievements', () => {
    expect(counts).toMatchObject({ all: 5, achieved: 2, unachieved: 3, base: 3, dlc: 2 })
    expect(counts.flags.story).toEqual({ achieved: 2, total: 2 })
    expect(counts.flags.missable).toEqual({ achieved: 0, total: 1 })
    expect(counts.flags.grind).toEqual({ achieved: 0, total: 0 })
    expect(Object.keys(counts.flags)).not.toContain('difficult')
  })

  it('offers a button only for flags that some achievement carries, in table order', () => {
    expect(flagButtons(counts, 'missable')).toEqual([
      { key: 'story', label: 'Сюжетные', achieved: 2, total: 2, warning: false, marked: false },
      { key: 'missable', label: 'Пропускаемые', achieved: 0, total: 1, warning: true, marked: true },
      { key: 'collectable', label: 'Собирательные', achieved: 0, total: 1, warning: false, marked: false },
    ])
    expect(flagButtons(filterCounts([a({ achievement_details: { difficult: true } })]), 'all')).toEqual([])
  })

  it('disables a chip at 0 but never the all chips, and marks both all chips under "all"', () => {
    const none = filterCounts([a({ group: 'x' })])
    expect(statusChips(none, 'all').map(c => [c.filter, c.count, c.disabled, c.marked])).toEqual([
      ['achieved', 0, true, false], ['unachieved', 1, false, false], ['all', 1, false, true],
    ])
    expect(contentChips(none, 'all').map(c => [c.filter, c.count, c.disabled, c.marked])).toEqual([
      ['all', 1, false, true], ['base', 0, true, false], ['dlc', 1, false, false],
    ])
    expect(statusChips(filterCounts([]), 'all').find(c => c.filter === 'all')?.disabled).toBe(false)
    expect(contentChips(none, 'dlc').map(c => c.marked)).toEqual([false, false, true])
  })

  it.each([
    ['achieved', 'Полученные', 'Все достижения'],
    ['unachieved', 'Не полученные', 'Все достижения'],
    ['base', 'Все', 'Только основа'],
    ['dlc', 'Все', 'Только DLC'],
    ['story', 'Все', 'Все достижения'],
    ['all', 'Все', 'Все достижения'],
  ] as const)('filter %s titles the columns %j and %j', (filter, status, content) => {
    expect(statusColumnTitle(filter)).toBe(status)
    expect(contentColumnTitle(filter)).toBe(content)
  })
})

describe('active filter', () => {
  it.each([
    ['all', 'achieved', 'achieved'],
    ['achieved', 'achieved', 'all'],
    ['achieved', 'unachieved', 'unachieved'],
    ['story', 'story', 'all'],
    ['base', 'story', 'story'],
    ['dlc', 'all', 'all'],
    ['all', 'all', 'all'],
  ] as const)('%s, pressing %s, becomes %s', (active, pressed, next) => {
    expect(toggleAchievementFilter(active, pressed)).toBe(next)
  })

  it.each([
    ['achieved', [a({ achieved: false })], 'all'],
    ['achieved', [a({ achieved: true })], 'achieved'],
    ['dlc', [a({ group: '' })], 'all'],
    ['grind', [a({ achievement_details: { story: true } })], 'all'],
    ['grind', [a({ achievement_details: { grind: true } })], 'grind'],
    ['finish_story', [a({ achievement_details: { finish_story: true } })], 'all'],
    ['nonsense', [a()], 'all'],
  ])('%s over %j settles on %s', (filter, achievements, settled) => {
    expect(settleFilter(filter as never, filterCounts(achievements))).toBe(settled)
  })
})

describe('filtering and search', () => {
  const sorted = sortAchievements(list)
  const titles = (items: AchievementRecord[]) => items.map(x => x.title)

  it.each([
    ['all', '', ['Коллекционер', 'Пролог', 'Тайна', 'Остров', 'Буря']],
    ['achieved', '', ['Пролог', 'Остров']],
    ['unachieved', '', ['Коллекционер', 'Тайна', 'Буря']],
    ['base', '', ['Коллекционер', 'Пролог', 'Тайна']],
    ['dlc', '', ['Остров', 'Буря']],
    ['story', '', ['Пролог', 'Остров']],
    ['all', '  STORM ', ['Буря']],
    ['all', 'секретную', ['Тайна']],
    ['dlc', 'пролог', []],
    ['achieved', 'о', ['Пролог', 'Остров']],
    ['all', '   ', ['Коллекционер', 'Пролог', 'Тайна', 'Остров', 'Буря']],
  ] as const)('filter %s with search %j keeps %j', (filter, search, kept) => {
    expect(titles(filterAchievements(sorted, filter, search))).toEqual(kept)
  })

  it('finds an achievement without any texts only with an empty search', () => {
    const bare = [a({ title: undefined, title_en: undefined, description: undefined })]
    expect(filterAchievements(bare, 'all', 'x')).toEqual([])
    expect(filterAchievements(bare, 'all', '')).toEqual(bare)
  })

  it.each([
    [[a({ hidden: true, achieved: false })], true],
    [[a({ hidden: true, achieved: true }), a({ hidden: false })], false],
    [[], false],
  ])('switch usable over %j: %s', (achievements, usable) => {
    expect(hasMaskableAchievements(achievements)).toBe(usable)
  })

  it('writes the counter as shown/total', () => {
    expect(achievementsCounterText(3, 120)).toBe('3/120')
  })
})

describe('order', () => {
  it('puts the default group first, then groups and titles in locale order, ties in backend order', () => {
    const items = [
      a({ title: 'b', group: 'Zeta' }),
      a({ title: 'Б', group: '' }),
      a({ title_en: 'a', group: 'alpha' }),
      a({ title: 'а', group: 'DEFAULT' }),
      a({ title: 'same', group: 'alpha', description: 'first' }),
      a({ title: 'Same', group: 'Alpha', description: 'second' }),
      a({ group: 'alpha', description: 'untitled' }),
      a({ title: 'в' }),
    ]
    expect(sortAchievements(items).map(x => [x.group ?? null, x.title ?? x.title_en ?? x.description]))
      .toEqual([
        ['DEFAULT', 'а'], ['', 'Б'], [null, 'в'],
        ['alpha', 'untitled'], ['alpha', 'a'], ['alpha', 'same'], ['Alpha', 'Same'],
        ['Zeta', 'b'],
      ])
    expect(items[0].title).toBe('b')
  })
})

describe('groups', () => {
  it('puts the base game first, then add-ons in the order of their first achievement, each in its own spelling', () => {
    const items = [
      a({ title: '1', group: 'dlc 1' }),
      a({ title: '2', group: '' }),
      a({ title: '3', group: 'DLC 2' }),
      a({ title: '4', group: 'Default' }),
      a({ title: '5', group: ' DLC 1 ' }),
      a({ title: '6', group: '  default  ' }),
      a({ title: '7' }),
    ]
    expect(groupAchievements(items).map(g => [g.title, g.achievements.map(x => x.title)])).toEqual([
      ['Основная игра', ['2', '4', '6', '7']],
      ['dlc 1', ['1', '5']],
      ['DLC 2', ['3']],
    ])
  })

  it('titles an add-on with the trimmed text of its first achievement and leaves out empty groups', () => {
    const groups = groupAchievements([a({ group: '  Season Pass ' }), a({ group: 'season pass' })])
    expect(groups.map(g => [g.key, g.title, g.achievements.length])).toEqual([['season pass', 'Season Pass', 2]])
    expect(groupAchievements([])).toEqual([])
  })
})
