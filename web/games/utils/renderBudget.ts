// Long lists are drawn a block at a time, so that no single task builds
// thousands of cards at once. The groups are laid out as one run of rows
// (a heading, then its cards) cut into blocks of a fixed size; a block that is
// already drawn is left alone while later ones are added.
import type { AchievementRecord } from '../types/achievements'
import type { AchievementGroup } from './achievementFilters'

export type ListRow =
  | { kind: 'heading', key: string, group: string, title: string, count: number }
  | { kind: 'card', key: string, group: string, achievement: AchievementRecord }

export function listRows(groups: AchievementGroup[]): ListRow[] {
  const rows: ListRow[] = []
  for (const g of groups) {
    rows.push({ kind: 'heading', key: `g:${g.key}`, group: g.key, title: g.title, count: g.achievements.length })
    for (const a of g.achievements) rows.push({ kind: 'card', key: `a:${a.id}`, group: g.key, achievement: a })
  }
  return rows
}

export function rowBlocks(rows: ListRow[], size: number): ListRow[][] {
  const blocks: ListRow[][] = []
  for (let i = 0; i < rows.length; i += size) blocks.push(rows.slice(i, i + size))
  return blocks
}
