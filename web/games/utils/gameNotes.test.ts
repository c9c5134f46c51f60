import { describe, expect, it } from 'vitest'
import { formatNoteTime, noteCircumstances, noteLook } from './gameNotes'

describe('a note', () => {
  it.each([
    [{ hours: 12, status: 2 }, 'после 12 часов при статусе Играю'],
    [{ hours: 12, status: 0 }, 'после 12 часов '],
    [{ hours: 0, status: 2 }, ''],
    [{ status: 4 }, ''],
    [{ hours: 3.5, status: 1 }, 'после 3.5 часов при статусе Не определено'],
    [{ hours: 1, status: 3 }, 'после 1 часов при статусе Пылится'],
    [{ hours: 1, status: 4 }, 'после 1 часов при статусе Забросил'],
    [{ hours: 1, status: 5 }, 'после 1 часов при статусе На паузе'],
    [{ hours: 1, status: 6 }, 'после 1 часов при статусе Не вернусь'],
    [{ hours: 1, status: 7 }, 'после 1 часов при статусе Финишировал'],
  ])('%o gives "%s"', (note, expected) => {
    expect(noteCircumstances(note)).toBe(expected)
  })

  it.each([
    [new Date(2024, 2, 5, 9, 7).toISOString(), '05.03.24 09:07'],
    [new Date(2009, 11, 31, 23, 59).toISOString(), '31.12.09 23:59'],
    ['', ''],
    [null, ''],
    ['not a date', ''],
  ])('time %s gives "%s"', (value, expected) => {
    expect(formatNoteTime(value)).toBe(expected)
  })

  it.each([
    ['plus', 'plus', 'fa-regular fa-face-grin-hearts'],
    ['minus', 'minus', 'fa-regular fa-face-angry'],
    ['normal', 'normal', undefined],
    ['', 'normal', undefined],
    ['other', 'normal', undefined],
  ])('type "%s" looks like %s', (type, look, icon) => {
    expect(noteLook(type)).toEqual(icon ? { type: look, icon } : { type: look })
  })
})
