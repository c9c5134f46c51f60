// What the areas add to core's left bar: the counts on its menu badges and
// the mobile bar's library-filters switch. Each area fills its part from a
// plugin, so core names no area.
import { ref, type Ref } from 'vue'

export type BadgeKey = 'friendRequests' | 'unreadMessages'

export interface LeftBarBadge {
  key: BadgeKey
  // Read inside the bar's computed counts: a store getter keeps it live.
  count: () => number
  // When the bar sees a sign-in: load what the count is made of.
  load?: () => unknown
  // When the bar sees the signed-in flag drop.
  clear?: () => void
}

export interface FiltersSwitch {
  visible: Readonly<Ref<boolean>>
  toggle: () => void
}

const badges = new Map<BadgeKey, LeftBarBadge>()
let filters: FiltersSwitch | null = null
const NO_FILTERS: FiltersSwitch = { visible: ref(false), toggle: () => {} }

export function registerLeftBarBadge(badge: LeftBarBadge): void {
  badges.set(badge.key, badge)
}

// In the order the areas registered them.
export function leftBarBadges(): LeftBarBadge[] {
  return [...badges.values()]
}

export function registerFiltersSwitch(filtersSwitch: FiltersSwitch): void {
  filters = filtersSwitch
}

export function libraryFiltersSwitch(): FiltersSwitch {
  return filters ?? NO_FILTERS
}
