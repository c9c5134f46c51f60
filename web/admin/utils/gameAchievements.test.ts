import { describe, expect, it } from 'vitest'
import { duplicateEntries, editBody, emptyEditorForm, formFromCombined, formFromPlatformEntry, setFlagLabels } from './gameAchievements'
import type { PlatformAchievementGroup } from '../types/games'

describe('duplicates across platforms', () => {
  const group = (title: string, entries: Array<[number, number]>): PlatformAchievementGroup =>
    ({ platform_title: title, platform_info_id: title, achievements: entries.map(([id, achievement]) => ({ id, achievement })) })

  it.each([
    ['two entries of one achievement in one group', [group('Steam', [[1, 77], [2, 77]]), group('Xbox', [[3, 78]])], ['1', '2']],
    ['the same achievement on two platforms', [group('Steam', [[1, 77]]), group('Xbox', [[5, 77]])], ['1', '5']],
    ['one entry listed twice under its own id', [group('Steam', [[1, 77], [1, 77]])], []],
    ['empty and missing groups', [group('PlayStation', []), { platform_title: 'Xbox', platform_info_id: 2 }], []],
  ])('%s', (_, groups, expected) => {
    expect([...duplicateEntries(groups as PlatformAchievementGroup[])].sort()).toEqual(expected)
  })
})

describe('the editor form and the save body', () => {
  it('a platform card edits its merged achievement; a record without flags has every switch off', () => {
    const form = formFromPlatformEntry({
      id: 501, achievement: 77,
      achievement_details: { title: 'Т', title_en: 'T', progress_max: 0, gameplay_achieves_info: [{ missable: true, grind: 'yes' }] },
    })
    expect(form.id).toBe(77)
    expect(Object.entries(form.flags).filter(([, on]) => on).map(([key]) => key)).toEqual(['missable'])
    const bare = formFromCombined({ id: 78, title: null, gameplay_achieves_info: [] })
    expect([bare.id, bare.title, Object.values(bare.flags).some(Boolean)]).toEqual([78, '', false])
  })

  it('sends the id, all fifteen flags as booleans in their order, then only the texts that hold a value', () => {
    const form = { ...emptyEditorForm(), id: 77, title: 'Т', title_en: '', description: 'd', progress_max: 0, group: 'default' }
    form.flags = { ...form.flags, difficuly_depends: true, unobtainable: true }
    const body = editBody(form)
    expect(Object.keys(body)).toEqual(['achievement_id', 'missable', 'story', 'collectable', 'buggy', 'online', 'multiplayer',
      'grind', 'time_limited', 'unmissable', 'difficuly_depends', 'finish_story', 'next_playthrough', 'unobtainable',
      'time_consuming', 'difficult', 'title', 'description', 'group'])
    expect(Object.entries(body).filter(([, v]) => v === true).map(([k]) => k)).toEqual(['difficuly_depends', 'unobtainable'])
    expect(editBody({ ...form, progress_max: 12 }).progress_max).toBe(12)
  })

  it('labels the set flags of a merged achievement in the flags\' order', () => {
    expect(setFlagLabels({ gameplay_achieves_info: [{ unobtainable: true, buggy: true, story: false }] })).toEqual(['Глючный', 'Недосигаемый'])
    expect(setFlagLabels({ gameplay_achieves_info: [] })).toEqual([])
    expect(setFlagLabels({})).toEqual([])
  })
})
