import { describe, expect, it } from 'vitest'
import { listRows, rowBlocks } from './renderBudget'

const group = (key: string, ids: number[]) => ({
  key, title: key || 'Основная игра', achievements: ids.map(id => ({ id })),
})

describe('list rows and blocks', () => {
  const rows = listRows([group('', [1, 2, 3]), group('dlc 1', [4, 5]), group('dlc 2', [6])])

  it('puts each heading, with its full count, before its cards', () => {
    expect(rows.map(r => (r.kind === 'heading' ? `${r.title}:${r.count}` : r.achievement.id))).toEqual(
      ['Основная игра:3', 1, 2, 3, 'dlc 1:2', 4, 5, 'dlc 2:1', 6])
  })

  it.each([[4, [4, 4, 1]], [9, [9]], [100, [9]]])('blocks of %d rows: %j', (size, lengths) => {
    expect(rowBlocks(rows, size).map(b => b.length)).toEqual(lengths)
  })

  it('gives no block for no rows', () => {
    expect(rowBlocks([], 10)).toEqual([])
  })
})
