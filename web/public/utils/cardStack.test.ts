import { describe, expect, it } from 'vitest'
import { CARD_TRANSITION, advance, afterDrag, cardDepth, cardPlacement, goBack } from './cardStack'

describe('card geometry', () => {
  it.each([
    // depth, right, down, back, turn, scale, opacity
    [0, 0, 0, 0, 0, 1, 1],
    [1, 38, 14, -80, 4, 0.93, 0.78],
    [2, 76, 28, -160, 8, 0.86, 0.56],
    [3, 114, 42, -240, 12, 0.79, 0.34],
    [4, 152, 56, -320, 16, 0.72, 0],
  ])('depth %i of five', (depth, x, y, z, turn, scale, opacity) => {
    const p = cardPlacement(depth, 0, 5, false, 0, false)
    const [tx, ty, tz, rot, sc] = p.transform.match(/-?[\d.]+(?=px|deg|\))/g)!.map(Number)
    expect([tx, ty, tz, rot]).toEqual([x, y, z, turn])
    expect(sc).toBeCloseTo(scale)
    expect(p.opacity).toBeCloseTo(opacity)
    expect(p.zIndex).toBe(5 - depth)
    expect(p.pointerEvents).toBe(depth === 0 ? 'auto' : 'none')
  })

  it.each([
    [0, 2, 5, 3], [2, 2, 5, 0], [4, 0, 5, 4], [0, 0, 1, 0], [1, 0, 2, 1], [0, 1, 2, 1],
  ])('card %i with current %i of %i stands at depth %i', (p, i, n, d) => {
    expect(cardDepth(p, i, n)).toBe(d)
  })

  it('flip mirrors the fan, not the drag', () => {
    expect(cardPlacement(1, 0, 5, true, 0, false).transform).toBe('translate3d(-38px, 14px, -80px) rotate(-4deg) scale(0.93)')
    expect(cardPlacement(0, 0, 5, true, -50, true).transform).toBe('translate3d(-50px, 0px, 0px) rotate(-2deg) scale(1)')
    expect(cardPlacement(0, 0, 5, false, -50, true).transform).toBe('translate3d(-50px, 0px, 0px) rotate(-2deg) scale(1)')
  })

  it('only the dragged front card loses its transition and takes the offset', () => {
    expect(cardPlacement(0, 0, 3, false, 20, true).transition).toBe('none')
    expect(cardPlacement(0, 0, 3, false, 0, false).transition).toBe(CARD_TRANSITION)
    const behind = cardPlacement(1, 0, 3, false, 20, true)
    expect(behind.transition).toBe(CARD_TRANSITION)
    expect(behind.transform).toBe(cardPlacement(1, 0, 3, false, 0, false).transform)
  })
})

describe('navigation', () => {
  it.each([
    [0, 5, 1, 4], [4, 5, 0, 3], [0, 1, 0, 0], [1, 2, 0, 0],
  ])('from %i of %i: forward %i, back %i', (i, n, next, previous) => {
    expect(advance(i, n)).toBe(next)
    expect(goBack(i, n)).toBe(previous)
  })

  it.each([
    [-61, 1], [61, 4], [-60, 0], [60, 0], [0, 0], [-400, 1],
  ])('a drag released at %i px leaves card %i', (dx, card) => {
    expect(afterDrag(0, 5, dx)).toBe(card)
  })

  it('one card stays at 0 whatever the drag', () => {
    expect([afterDrag(0, 1, -100), afterDrag(0, 1, 100)]).toEqual([0, 0])
  })
})
