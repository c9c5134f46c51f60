import { describe, expect, it } from 'vitest'
import { wholePercent } from './percent'

describe('whole percentages', () => {
  it.each([
    [29, 200, 15], [57, 200, 29], [1, 8, 13], [1, 3, 33], [2, 3, 67], [1, 2, 50], [7, 9, 78],
    [0, 5, 0], [12, 10, 120], [2.5, 10, 25], [0.145, 1, 15], [1, 1e21, 0], [3, 0.5, 600], [-1, 8, -12], [1, -8, -12],
  ])('%d of %d is %d %%', (part, whole, percent) => {
    expect(wholePercent(part, whole)).toBe(percent)
  })

  it.each([[1, 0], [Number.NaN, 3], [1, Number.POSITIVE_INFINITY]])('%d of %d is no number', (part, whole) => {
    expect(wholePercent(part, whole)).toBeNaN()
  })
})
