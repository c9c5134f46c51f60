import { describe, it, expect } from 'vitest'
import { ruClock, ruLongDate, ruNumericDate, ruShortDate } from './dateTexts'

// Each form reads as the browser's own toLocale… call with the same options.
describe('the ru-RU date texts', () => {
  const dates = [new Date(2026, 2, 5, 9, 5), new Date(1999, 11, 31, 23, 59), new Date(2024, 1, 29, 0, 0)]
  it.each(dates)('%s', (date) => {
    expect(ruNumericDate(date)).toBe(date.toLocaleDateString('ru-RU', { day: '2-digit', month: '2-digit', year: 'numeric' }))
    expect(ruShortDate(date.getTime())).toBe(date.toLocaleDateString('ru-RU', { day: 'numeric', month: 'short' }))
    expect(ruLongDate(date)).toBe(date.toLocaleDateString('ru-RU', { day: 'numeric', month: 'long', year: 'numeric' }))
    expect(ruClock(date)).toBe(date.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' }))
  })
})
