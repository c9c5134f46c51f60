// The achievements list's filter panel, search, order and groups. All of it
// works on the current record's achievements and is computed in memory.
import type { AchievementRecord, FlagKey } from '../types/achievements'
import { hasFlag, isListFlagKey, LIST_FLAGS } from './achievementFlags'
import { isBaseGameAchievement } from './achievementRecords'

export type StatusFilter = 'achieved' | 'unachieved'
export type ContentFilter = 'base' | 'dlc'
export type ListFilter = 'all' | StatusFilter | ContentFilter | FlagKey

export interface FlagCount {
  achieved: number
  total: number
}

export interface FilterCounts {
  all: number
  achieved: number
  unachieved: number
  base: number
  dlc: number
  /** Only the list's twelve flags, each present with zeros when unused. */
  flags: Record<FlagKey, FlagCount>
}

export function filterCounts(achievements: AchievementRecord[]): FilterCounts {
  const flags = {} as Record<FlagKey, FlagCount>
  for (const f of LIST_FLAGS) flags[f.key] = { achieved: 0, total: 0 }
  const counts: FilterCounts = { all: achievements.length, achieved: 0, unachieved: 0, base: 0, dlc: 0, flags }
  for (const a of achievements) {
    if (a.achieved) counts.achieved++
    else counts.unachieved++
    if (isBaseGameAchievement(a)) counts.base++
    else counts.dlc++
    const details = a.achievement_details
    if (!details) continue
    for (const f of LIST_FLAGS) {
      if (hasFlag(details, f.key)) {
        flags[f.key].total++
        if (a.achieved) flags[f.key].achieved++
      }
    }
  }
  return counts
}

export function isListFilter(value: unknown): value is ListFilter {
  return value === 'all' || value === 'achieved' || value === 'unachieved'
    || value === 'base' || value === 'dlc' || isListFlagKey(value)
}

export function achievementFilterCount(counts: FilterCounts, filter: ListFilter): number {
  switch (filter) {
    case 'all': return counts.all
    case 'achieved': return counts.achieved
    case 'unachieved': return counts.unachieved
    case 'base': return counts.base
    case 'dlc': return counts.dlc
    default: return isListFlagKey(filter) ? counts.flags[filter].total : 0
  }
}

/** The active filter always has something to show, or is "all". */
export function settleFilter(filter: ListFilter, counts: FilterCounts): ListFilter {
  if (filter === 'all' || !isListFilter(filter)) return 'all'
  return achievementFilterCount(counts, filter) > 0 ? filter : 'all'
}

/** Pressing a flag button or a chip: its filter, or "all" when it already was. */
export function toggleAchievementFilter(active: ListFilter, pressed: ListFilter): ListFilter {
  return pressed === 'all' || active === pressed ? 'all' : pressed
}

export function statusColumnTitle(filter: ListFilter): string {
  if (filter === 'achieved') return 'Полученные'
  if (filter === 'unachieved') return 'Не полученные'
  return 'Все'
}

export function contentColumnTitle(filter: ListFilter): string {
  if (filter === 'base') return 'Только основа'
  if (filter === 'dlc') return 'Только DLC'
  return 'Все достижения'
}

export interface FilterChip {
  filter: ListFilter
  icon: string
  count: number
  tooltip: string
  disabled: boolean
  marked: boolean
}

const chip = (filter: ListFilter, icon: string, count: number, tooltip: string, active: ListFilter): FilterChip => ({
  filter,
  icon,
  count,
  tooltip,
  disabled: filter !== 'all' && count === 0,
  marked: active === filter,
})

export function statusChips(counts: FilterCounts, active: ListFilter): FilterChip[] {
  return [
    chip('achieved', 'fa-solid fa-check', counts.achieved, 'Показать только полученные достижения', active),
    chip('unachieved', 'fa-solid fa-xmark', counts.unachieved, 'Показать только не полученные достижения', active),
    chip('all', 'fa-solid fa-layer-group', counts.all, 'Показать все достижения', active),
  ]
}

export function contentChips(counts: FilterCounts, active: ListFilter): FilterChip[] {
  return [
    chip('all', 'fa-solid fa-table-cells', counts.all, 'Показать все достижения', active),
    chip('base', 'fa-solid fa-gamepad', counts.base, 'Показать достижения основной игры', active),
    chip('dlc', 'fa-solid fa-puzzle-piece', counts.dlc, 'Показать достижения дополнений', active),
  ]
}

export interface FlagButton {
  key: FlagKey
  label: string
  achieved: number
  total: number
  warning: boolean
  marked: boolean
}

/** One button per list flag that some current achievement carries, in table order. */
export function flagButtons(counts: FilterCounts, active: ListFilter): FlagButton[] {
  return LIST_FLAGS
    .filter(f => counts.flags[f.key].total > 0)
    .map(f => ({
      key: f.key,
      label: f.listLabel as string,
      achieved: counts.flags[f.key].achieved,
      total: counts.flags[f.key].total,
      warning: f.warning,
      marked: active === f.key,
    }))
}

export function matchesFilter(a: AchievementRecord, filter: ListFilter): boolean {
  switch (filter) {
    case 'all': return true
    case 'achieved': return !!a.achieved
    case 'unachieved': return !a.achieved
    case 'base': return isBaseGameAchievement(a)
    case 'dlc': return !isBaseGameAchievement(a)
    default: return isListFlagKey(filter) && hasFlag(a.achievement_details, filter)
  }
}

const lower = (text: unknown) => (typeof text === 'string' ? text.toLowerCase() : '')

/** The search reads the real texts, masked achievements included. */
export function matchesSearch(a: AchievementRecord, search: string): boolean {
  const needle = search.trim().toLowerCase()
  if (needle === '') return true
  return lower(a.title).includes(needle)
    || lower(a.title_en).includes(needle)
    || lower(a.description).includes(needle)
}

export function filterAchievements(sorted: AchievementRecord[], filter: ListFilter, search: string): AchievementRecord[] {
  const needle = search.trim().toLowerCase()
  return sorted.filter(a => matchesFilter(a, filter) && (needle === '' || matchesSearch(a, needle)))
}

const collator = new Intl.Collator()

const sortGroupKey = (a: AchievementRecord) => {
  const key = lower(a.group)
  return key === '' ? 'default' : key
}

const sortTitleKey = (a: AchievementRecord) => lower(a.title || a.title_en || '')

/** A copy ordered by group ("default" first) and title; ties keep the backend's order. */
export function sortAchievements(list: AchievementRecord[]): AchievementRecord[] {
  const keyed = list.map((a, index) => ({ a, index, group: sortGroupKey(a), title: sortTitleKey(a) }))
  keyed.sort((x, y) => {
    if (x.group !== y.group) {
      if (x.group === 'default') return -1
      if (y.group === 'default') return 1
      const byGroup = collator.compare(x.group, y.group)
      if (byGroup !== 0) return byGroup
    }
    return collator.compare(x.title, y.title) || x.index - y.index
  })
  return keyed.map(k => k.a)
}

export const BASE_GROUP_TITLE = 'Основная игра'

export interface AchievementGroup {
  /** "" for the base game, else the trimmed group text in lower case. */
  key: string
  title: string
  achievements: AchievementRecord[]
}

/**
 * Base game first, then each add-on in the order its first achievement comes.
 * Unlike the base-game test of counts and filters, blanks around the group
 * text are ignored here.
 */
export function groupAchievements(filtered: AchievementRecord[]): AchievementGroup[] {
  const base: AchievementGroup = { key: '', title: BASE_GROUP_TITLE, achievements: [] }
  const addOns = new Map<string, AchievementGroup>()
  for (const a of filtered) {
    const text = typeof a.group === 'string' ? a.group.trim() : ''
    const key = text.toLowerCase()
    if (key === '' || key === 'default') {
      base.achievements.push(a)
      continue
    }
    let group = addOns.get(key)
    if (!group) {
      group = { key, title: text, achievements: [] }
      addOns.set(key, group)
    }
    group.achievements.push(a)
  }
  return [base, ...addOns.values()].filter(g => g.achievements.length > 0)
}

/** "shown/total" of the filter panel. */
export function achievementsCounterText(shown: number, total: number): string {
  return `${shown}/${total}`
}

/** The switch is usable only while something is there to uncover. */
export function hasMaskableAchievements(achievements: AchievementRecord[]): boolean {
  return achievements.some(a => a.hidden && !a.achieved)
}
