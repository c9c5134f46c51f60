import { describe, expect, it } from 'vitest'
import { visibleGroups } from './renderBudget'

const group = (key: string, n: number) => ({
  key, title: key || 'Основная игра', achievements: Array.from({ length: n }, (_, i) => ({ id: i + 1 })),
})

describe('visibleGroups', () => {
  it.each([
    [0, [0, 0, 0]],
    [2, [2, 0, 0]],
    [4, [3, 1, 0]],
    [100, [3, 2, 1]],
  ])('a budget of %d draws %j cards per group, keeping every count', (limit, drawn) => {
    const out = visibleGroups([group('', 3), group('dlc 1', 2), group('dlc 2', 1)], limit)
    expect(out.map(g => g.achievements.length)).toEqual(drawn)
    expect(out.map(g => g.count)).toEqual([3, 2, 1])
  })
})
