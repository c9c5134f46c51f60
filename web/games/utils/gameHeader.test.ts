import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import {
  bugReportPrefill, contentTopMargin, headerFacts, headerMedia, headerTitle, platformCounts,
} from './gameHeader'

const API = 'https://api.test'

beforeEach(() => {
  vi.stubGlobal('buildImageUrl', (path: unknown, fallback: unknown) =>
    typeof path === 'string' && path !== '' ? (path.startsWith('https://') ? path : `${API}${path}`) : fallback)
})
afterEach(() => { vi.unstubAllGlobals() })

describe('contentTopMargin', () => {
  it.each([
    [450, false, 465], [60, false, 75], [450, true, 490], [60, true, 100],
    // A header that reports less than its collapsed height still leaves room for it.
    [0, false, 75],
  ])('height %d, narrow %s: %d', (h, narrow, expected) => {
    expect(contentTopMargin(h, narrow)).toBe(expected)
  })
})

describe('headerMedia', () => {
  it.each([
    ['text video', { big_image: '/wide.jpg', image: '/cover.jpg' }, { hero_video: '/v.mp4' },
      { video: `${API}/v.mp4`, background: `${API}/wide.jpg`, poster: `${API}/wide.jpg` }],
    ['record video falls back to url; its thumbnail is the poster', {}, { hero_video: { video: '', url: '/u.mp4', thumbnail: '/t.jpg' } },
      { video: `${API}/u.mp4`, background: '', poster: `${API}/t.jpg` }],
    ['empty video and url: no video, hero picture shows', {}, { hero_video: { video: '', url: '' }, hero_image: { full: '/full.jpg', thumbnail: '/small.jpg' } },
      { video: '', background: `${API}/full.jpg`, poster: `${API}/full.jpg` }],
    ['only the hero thumbnail', {}, { hero_image: { thumbnail: '/small.jpg' } },
      { video: '', background: `${API}/small.jpg`, poster: `${API}/small.jpg` }],
    ['nothing: gradient, poster from the cover', { image: '/cover.jpg' }, {},
      { video: '', background: '', poster: `${API}/cover.jpg` }],
  ])('%s', (_name, game, header, expected) => {
    expect(headerMedia(game, header)).toEqual(expected)
  })
})

describe('headerTitle', () => {
  it.each([
    [{ title: 'Игра X' }, { release_year: 2019 }, false, { title: 'Игра X', year: '(2019)' }],
    [{ title: 'Игра X' }, {}, false, { title: 'Игра X', year: '' }],
    [{ title: 'Игра X' }, { release_year: 2019 }, true, { title: 'Сообщество Игра X (2019)', year: '' }],
    [{ title: 'Игра X' }, {}, true, { title: 'Сообщество Игра X', year: '' }],
  ])('%j %j community %s', (game, header, community, expected) => {
    expect(headerTitle(game, header, community)).toEqual(expected)
  })
})

describe('headerFacts', () => {
  it('shows each present, non-zero fact in order', () => {
    expect(headerFacts({ cooperative: true, main_completion_hours: 30, players_last_week: 42, finish_success_count: 5 }).map(f => f.text))
      .toEqual(['можно играть вместе', '≈ 30 ч. на прохождение', '42 чел играют', '5 чел прошли'])
  })

  it('leaves out zero and absent facts', () => {
    expect(headerFacts({ cooperative: false, main_completion_hours: 0, players_last_week: 0, finish_success_count: 0 })).toEqual([])
  })

  it('an unknown platform key gets the count without an icon, in the record order', () => {
    expect(platformCounts({ platform_achievements: { Xbox: 17, Switch: 4, Steam: 18 } })).toEqual([
      { title: 'Xbox', icon: 'fa-brands fa-xbox', count: '17' },
      { title: 'Switch', icon: '', count: '4' },
      { title: 'Steam', icon: 'fa-brands fa-steam', count: '18' },
    ])
    expect(platformCounts({})).toBeNull()
  })
})

describe('bugReportPrefill', () => {
  it.each([
    [{ id: 7, title: 'Северный предел' }, 'Баг в игре: Северный предел', 'Игра: Северный предел (ID 7)\n\nОписание проблемы:\n'],
    [{ id: 7 }, 'Баг в игре: игра', 'Игра: игра (ID 7)\n\nОписание проблемы:\n'],
    [{ title: 'Без номера' }, 'Баг в игре: Без номера', 'Игра: Без номера\n\nОписание проблемы:\n'],
  ])('%j', (game, subject, message) => {
    expect(bugReportPrefill(game)).toEqual({ category: 'bug', subject, message })
  })
})
