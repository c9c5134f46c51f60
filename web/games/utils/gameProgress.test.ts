import { describe, expect, it } from 'vitest'
import { countAchievementMarks, detailsSaveBody, platformIcons, playedTime, playStatusLine } from './gameProgress'
import { GAME_DETAILS_DEFAULTS, type GameDetailsMember } from '../types/gameDetails'

const row = (platform: number, date: string | null, flags: { missable?: boolean, collectable?: boolean }, achieved = date !== null) =>
  ({ platform_info_id: platform, date_unlocked: date, achieved, achievement_details: flags })

describe('countAchievementMarks', () => {
  it.each([
    ['no rows', [], [0, 0, 0, 0]],
    ['not a list', { error: 'x' }, [0, 0, 0, 0]],
    ['the later unlock on the second platform: its counts only', [
      row(101, '2023-01-01T10:00:00Z', { missable: true }),
      row(101, null, { missable: true }),
      row(101, '2023-01-02T10:00:00Z', { collectable: true }),
      row(201, null, { missable: true }),
      row(201, '2024-05-01T10:00:00Z', { collectable: true }),
      row(201, null, { collectable: true }),
    ], [0, 1, 1, 2]],
    ['equal dates: the lowest record id, whatever the order', [
      row(302, '2024-01-01T00:00:00Z', { missable: true }),
      row(301, '2024-01-01T00:00:00Z', { collectable: true }),
    ], [0, 0, 1, 1]],
    ['no unlock anywhere: the lowest record id', [
      row(5, null, { missable: true }),
      row(3, null, { collectable: true }),
    ], [0, 0, 0, 1]],
    ['a row counts in both; a missing flag record counts in neither', [
      { platform_info_id: 1, date_unlocked: '2024-01-01', achieved: true, achievement_details: { missable: true, collectable: true } },
      { platform_info_id: 1, date_unlocked: null, achieved: false, achievement_details: null },
    ], [1, 1, 1, 1]],
  ])('%s', (_, rows, [missableObtained, missableTotal, collectableObtained, collectableTotal]) => {
    expect(countAchievementMarks(rows)).toEqual({ missableObtained, missableTotal, collectableObtained, collectableTotal })
  })
})

describe('playedTime', () => {
  it.each([
    [0.5, 'under-hour'], [0, 'under-hour'], [1, 'hour-or-more'], [41.5, 'hour-or-more'],
    [undefined, 'unknown'], [null, 'unknown'],
  ])('%s hours: %s', (hours, expected) => {
    expect(playedTime({ game_id: 7, total_hours: hours as number })).toBe(expected)
  })
})

describe('detailsSaveBody', () => {
  const state = { ...GAME_DETAILS_DEFAULTS, platinum_difficulty: 6, playthroughs: 2, completionist_hours: 50, playthrough_description: 'x', main_completion_hours: 30 }

  it('after a read: game_id and the fifteen members, never the backend-only estimates', () => {
    const body = detailsSaveBody(7, state, new Set(), true)
    expect(Object.keys(body).sort()).toEqual([
      'game_dlc', 'game_favorite', 'game_finish', 'game_hidden', 'game_id', 'game_not_finish_reason', 'game_not_platinum_reason',
      'game_platinum', 'game_return_description', 'main_completion_hours', 'main_extra_hours', 'rating', 'rating_description',
      'rating_pohavala', 'rating_pohavala_description', 'want_to_play',
    ])
    expect(body.main_completion_hours).toBe(30)
  })

  it('before a read: only the members the player changed', () => {
    const changed = new Set<GameDetailsMember>(['game_favorite'])
    expect(detailsSaveBody(7, { ...state, game_favorite: true }, changed, false)).toEqual({ game_id: 7, game_favorite: true })
  })
})

describe('the game card', () => {
  it.each([
    ['Играю', 'fa-solid fa-play', 'status-playing', undefined],
    ['Пылится', 'fa-light fa-play', 'status-dusty', 'больше 10 дней без запуска'],
    ['На паузе', 'fa-solid fa-pause', 'status-pause', 'больше 20 дней без запуска, но ты хочешь её завершить'],
    ['Не запускается', undefined, undefined, undefined],
    ['Играю ', undefined, undefined, undefined],
  ])('status "%s"', (label, icon, className, hint) => {
    expect(playStatusLine(label)).toEqual(Object.fromEntries(Object.entries({ label, icon, className, hint }).filter(([, v]) => v !== undefined)))
  })

  it('draws one icon per platform entry, an empty slot for an unknown title', () => {
    expect(platformIcons([{ title: 'Steam' }, { title: 'Switch' }, { title: 'Xbox' }, {}, { title: 'PlayStation' }]))
      .toEqual(['fa-brands fa-steam', '', 'fa-brands fa-xbox', '', 'fa-brands fa-playstation'])
    expect(platformIcons(undefined)).toEqual([])
  })
})
