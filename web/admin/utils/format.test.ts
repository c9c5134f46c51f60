import { afterEach, describe, expect, it } from 'vitest'
import { formatDate, formatDateTime, formatDateTimeSeconds, formatDateTimeShort, formatMoney, formatNumber } from './format'

// Local time, so the expectations hold in any time zone the tests run in.
const moment = new Date(2026, 11, 14, 16, 5, 9)

describe('formatDateTime and its variants', () => {
  it.each([
    [formatDateTime, '14.12.2026, 16:05:09'],
    [formatDateTimeShort, '14.12.2026, 16:05'],
    [formatDateTimeSeconds, '14.12.2026, 16:05:09'],
    [formatDate, '14.12.2026'],
  ])('%o prints the ru-RU form', (format, expected) => {
    expect(format(moment)).toBe(expected)
    expect(format(moment.toISOString())).toBe(expected)
    expect(format(moment.getTime())).toBe(expected)
  })

  it.each([null, undefined, '', 0])('an empty value (%o) is a dash in every variant', (value) => {
    for (const format of [formatDateTime, formatDateTimeShort, formatDateTimeSeconds, formatDate]) expect(format(value)).toBe('—')
  })

  it('an unreadable value prints the platform text', () => {
    expect(formatDateTime('вчера')).toBe('Invalid Date')
  })
})

// Node reads TZ anew whenever it is set.
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env

describe('a birthday or a plan\'s end given as a bare date, west of Greenwich', () => {
  const originalTz = env.TZ
  afterEach(() => { env.TZ = originalTz })

  it.each([['1990-03-05', '05.03.1990'], ['2027-01-01', '01.01.2027']])('%s is that day', (value, shown) => {
    env.TZ = 'America/New_York'
    expect(formatDate(value)).toBe(shown)
  })
})

describe('formatNumber and money', () => {
  it.each([
    [null, '0'],
    [undefined, '0'],
    [0, '0'],
    [1234, '1\u00a0234'],
    [1500, '1\u00a0500'],
    [1234567.891, '1\u00a0234\u00a0567,891'],
    [2.5, '2,5'],
    [0.12345, '0,123'],
    ['12.50', '12.50'],
    ['1500', '1500'],
    [{ n: 1 }, '—'],
    [true, '—'],
  ])('formatNumber(%o) is %o', (value, expected) => {
    expect(formatNumber(value)).toBe(expected)
  })

  it('money is the number and the rouble sign, unscaled', () => {
    expect(formatMoney(1500)).toBe('1\u00a0500 ₽')
    expect(formatMoney(null)).toBe('0 ₽')
    expect(formatMoney('197.00')).toBe('197.00 ₽')
  })
})
