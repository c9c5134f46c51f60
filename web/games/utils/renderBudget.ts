// Long lists are drawn a slice at a time, so that no single task builds
// thousands of cards at once. Groups keep their full counts; only the cards
// drawn so far are cut.
import type { AchievementGroup } from './achievementFilters'

export interface VisibleGroup extends AchievementGroup {
  /** Every shown achievement of the group, drawn or not. */
  count: number
}

export function visibleGroups(groups: AchievementGroup[], limit: number): VisibleGroup[] {
  let left = Math.max(0, limit)
  const out: VisibleGroup[] = []
  for (const g of groups) {
    const drawn = g.achievements.length <= left ? g.achievements : g.achievements.slice(0, left)
    left -= drawn.length
    out.push({ ...g, achievements: drawn, count: g.achievements.length })
  }
  return out
}
