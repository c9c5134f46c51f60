import { describe, it, expect } from 'vitest'
import { playStatusMark, playStatusOfCode, playStatusOfLabel } from './playStatus'
import { ratingBadge, ratingCode } from './gameRating'

describe('play statuses', () => {
  it.each([
    [1, 'Не определено'], [2, 'Играю'], [3, 'Пылится'], [4, 'Забросил'], [5, 'На паузе'], [6, 'Не вернусь'], [7, 'Финишировал'],
  ])('code %i is "%s"', (code, label) => {
    expect(playStatusOfCode(code)?.label).toBe(label)
    expect(playStatusOfLabel(label)?.code).toBe(code)
  })

  it.each([
    ['Пылится', 'fa-light fa-play play-staled', 'Пылится'],
    ['Не запускается', 'fa-solid fa-ban', 'Не запускается'],
    ['Новый статус', 'fa-regular fa-circle-question', 'Новый статус'],
    ['играю', 'fa-regular fa-circle-question', 'играю'],
  ])('the mark of "%s"', (label, icon, tooltip) => {
    expect(playStatusMark(label)).toMatchObject({ icon, label: tooltip })
  })

  it.each([[''], [undefined], [null], [2]])('no mark for %s', (label) => {
    expect(playStatusMark(label)).toBeUndefined()
  })

  it('"Не запускается" has no code, and no code outside 1 to 7 has a status', () => {
    expect(playStatusOfLabel('Не запускается')?.code).toBeUndefined()
    expect([0, 8, '2'].map(playStatusOfCode)).toEqual([undefined, undefined, undefined])
  })
})

describe('ratings', () => {
  it.each([
    ['rating_good', 'хорошо'], ['rating_top', 'топ'], ['rating_not_set', undefined], [undefined, undefined], ['rating_weird', undefined],
  ])('the badge of %s', (code, short) => {
    expect(ratingBadge(code)?.short).toBe(short)
  })

  it.each([[undefined, 'rating_not_set'], [null, 'rating_not_set'], ['', 'rating_not_set'], ['rating_ok', 'rating_ok']])(
    'the filter reads %s as %s', (code, expected) => {
      expect(ratingCode(code)).toBe(expected)
    })
})
