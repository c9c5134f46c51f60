import { afterEach, describe, expect, it } from 'vitest'
import { avatarInitial, formatCompactNumber, formatShortDate, readDate } from './format'

describe('avatarInitial', () => {
  it.each([
    ['nick', undefined, 'N'],
    ['ёжик', undefined, 'Ё'],
    ['  bob', undefined, 'B'],
    ['', undefined, '?'],
    ['   ', undefined, '?'],
    [null, undefined, '?'],
    [undefined, 'И', 'И'],
    [42, 'А', 'А'],
    ['😀smile', undefined, '😀'],
  ])('%j with stand-in %j gives %j', (name, fallback, expected) => {
    expect(avatarInitial(name, fallback)).toBe(expected)
  })
})

describe('formatCompactNumber', () => {
  it.each([
    [0, '0'],
    [999, '999'],
    [1000, '1.0K'],
    [1500, '1.5K'],
    [2550, '2.5K'],
    [1950, '1.9K'],
    [12345, '12.3K'],
    [15234, '15.2K'],
    [1234567, '1234.6K'],
    ['12345', '12.3K'],
    [null, ''],
  ])('%j gives %j', (value, expected) => {
    expect(formatCompactNumber(value)).toBe(expected)
  })
})

// Node reads TZ anew whenever it is set.
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env

describe('formatShortDate', () => {
  const originalTz = env.TZ
  afterEach(() => { env.TZ = originalTz })

  it.each([
    ['2024-03-05T10:00:00', '05.03.24'],
    [new Date(2005, 11, 31), '31.12.05'],
    ['2024-03-05', '05.03.24'],
    ['', ''],
    [null, ''],
    ['someday', ''],
  ])('%j gives %j', (value, expected) => {
    expect(formatShortDate(value)).toBe(expected)
  })

  it('reads a bare calendar date as that day west of Greenwich too', () => {
    env.TZ = 'America/New_York'
    expect(new Date('2024-03-05').getDate()).toBe(4)
    expect(formatShortDate('2024-03-05')).toBe('05.03.24')
  })
})

describe('readDate west of Greenwich', () => {
  const originalTz = env.TZ
  afterEach(() => { env.TZ = originalTz })

  it.each<[unknown, [number, number, number] | null]>([
    ['2026-03-05', [2026, 2, 5]],
    ['2026-01-01', [2026, 0, 1]],
    ['2026-03-05T12:00:00Z', [2026, 2, 5]],
    ['2026-03-05T02:00:00Z', [2026, 2, 4]],
    ['', null],
    [null, null],
    ['2026-13-45x', null],
  ])('%j is the local day %j', (value, day) => {
    env.TZ = 'America/New_York'
    const date = readDate(value)
    expect(date && [date.getFullYear(), date.getMonth(), date.getDate()]).toEqual(day)
  })
})
