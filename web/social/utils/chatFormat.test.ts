import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { formatDate, resolveMediaUrl, resolveUserLevel } from './chatFormat'

afterEach(() => {
  vi.unstubAllGlobals()
  vi.useRealTimers()
})

describe('resolveMediaUrl', () => {
  beforeEach(() => vi.stubGlobal('getApiUrl', () => 'https://api.test'))

  it.each([
    [undefined, null],
    [null, null],
    ['', null],
    ['/', null],
    ['media/', null],
    ['/media/', null],
    ['https://cdn.test/a.png', 'https://cdn.test/a.png'],
    ['http://cdn.test/a.png', 'http://cdn.test/a.png'],
    ['/media/avatars/a.png', 'https://api.test/avatars/a.png'],
    ['media/avatars/a.png', 'https://api.test/avatars/a.png'],
    ['/static/b.png', 'https://api.test/static/b.png'],
    ['avatars/media/c.png', 'https://api.test/avatars/media/c.png'],
  ])('%j gives %j', (value, expected) => {
    expect(resolveMediaUrl(value)).toBe(expected)
  })

  it('with no API origin a path becomes root-relative', () => {
    vi.stubGlobal('getApiUrl', () => '')
    expect(resolveMediaUrl('media/a.png')).toBe('/a.png')
  })
})

describe('resolveUserLevel', () => {
  it.each([
    [[null, 'abc', 3.7], 3],
    [[undefined, 12.9], 12],
    [[-2], 0],
    [[], 0],
    [['', 5], 0],
    [['7'], 7],
    [[Number.POSITIVE_INFINITY, 4], 4],
    [['x', 'y'], 0],
  ])('%j gives %i', (candidates, expected) => {
    expect(resolveUserLevel(candidates)).toBe(expected)
  })
})

describe('formatDate', () => {
  const now = new Date('2024-06-20T12:00:00Z')
  const hoursAgo = (h: number) => new Date(now.getTime() - h * 3_600_000).toISOString()

  beforeEach(() => {
    vi.useFakeTimers()
    vi.setSystemTime(now)
  })

  it.each([
    ['23 hours ago', hoursAgo(23), 'Сегодня'],
    ['47 hours ago', hoursAgo(47), 'Вчера'],
    ['two days ago', hoursAgo(48), '2 дн. назад'],
    ['six and a half days ago', hoursAgo(156), '6 дн. назад'],
    ['a little in the future', hoursAgo(-2), 'Сегодня'],
    ['unreadable', 'not a date', ''],
    ['empty', '', ''],
    ['missing', undefined, ''],
  ])('%s gives %j', (_name, value, expected) => {
    expect(formatDate(value)).toBe(expected)
  })

  it('seven days ago gives the day and the short month name without the year', () => {
    const value = hoursAgo(24 * 7)
    const label = formatDate(value)
    expect(label).toBe(new Date(value).toLocaleDateString('ru-RU', { day: 'numeric', month: 'short' }))
    expect(label).toMatch(/^13 июн/)
    expect(label).not.toContain('2024')
  })
})
