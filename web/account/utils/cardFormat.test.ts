import { afterEach, describe, it, expect } from 'vitest'
import { formatCardFullDate, formatCardHours, formatCardLastPlayed, lastPlayedTooltip } from './cardFormat'

describe('formatCardHours', () => {
  it.each([
    [undefined, '0 ч'], [0, '0 ч'], ['12', '0 ч'], [Number.NaN, '0 ч'],
    [0.04, '0 ч'], [2.5, '2.5 ч'], [3.0, '3 ч'], [9.96, '10 ч'], [10, '10 ч'], [42.5, '43 ч'],
    [99.6, '100 ч'], [100, '100 ч'], [999.4, '999 ч'], [1000, '1k ч'], [1234, '1.2k ч'], [2000, '2k ч'],
  ])('%s gives %s', (hours, text) => {
    expect(formatCardHours(hours)).toBe(text)
  })
})

describe('last launch', () => {
  const now = new Date(2026, 11, 16, 12, 0)
  it.each([
    [undefined, 'нет запуска', 'Нет данных о запуске'],
    ['', 'нет запуска', 'Нет данных о запуске'],
    ['1970-01-01', 'нет запуска', 'Нет данных о запуске'],
    ['не дата', 'нет запуска', 'Нет данных о запуске'],
    [new Date(2026, 2, 5, 10).toISOString(), '05.03', 'Последний запуск: 05.03.2026'],
    [new Date(2023, 2, 5, 10).toISOString(), '05.03.23', 'Последний запуск: 05.03.2023'],
    [new Date(2009, 10, 25, 23, 30).toISOString(), '25.11.09', 'Последний запуск: 25.11.2009'],
  ])('%s', (latest, short, tooltip) => {
    expect(formatCardLastPlayed(latest, now)).toBe(short)
    expect(lastPlayedTooltip(latest)).toBe(tooltip)
  })

  it('the full date has a four-digit year', () => {
    expect(formatCardFullDate(new Date(2023, 2, 5))).toBe('05.03.2023')
  })
})

// Node reads TZ anew whenever it is set.
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env

describe('a last launch given as a bare date, west of Greenwich', () => {
  const originalTz = env.TZ
  afterEach(() => { env.TZ = originalTz })

  it.each([
    ['2026-03-05', '05.03', 'Последний запуск: 05.03.2026'],
    ['2025-01-01', '01.01.25', 'Последний запуск: 01.01.2025'],
  ])('%s is that day', (latest, short, tooltip) => {
    env.TZ = 'America/New_York'
    expect(formatCardLastPlayed(latest, new Date(2026, 11, 16, 12, 0))).toBe(short)
    expect(lastPlayedTooltip(latest)).toBe(tooltip)
  })
})
