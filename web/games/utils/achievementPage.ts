// Display rules of one achievement's page: ids from the address, titles,
// rarity badges, the player's status, the share of players and the tags.
import type { AchievementFlags, FlagKey } from '../types/achievements'
import { wholePercent } from './percent'
import { isRecord, readList } from '#core/utils/records'

export interface AchievementPlatformEntry {
  platform_id?: number | string
  platform_title?: string
  platform_category?: string
  is_unique_for_game?: boolean
  rarity?: { grade?: string | null, raw?: string | number | null } | null
}

export interface UserUnlock { platform_id?: number | string, platform_title?: string, achieved_time?: string | null }

export interface AchievementDetail {
  id?: number
  title?: string
  title_en?: string
  icon?: string
  description?: string
  achievement_details?: AchievementFlags | null
  progress_max?: number | null
  is_unique?: boolean
  platforms?: AchievementPlatformEntry[]
  site_stats?: { achieved_players?: number, total_players?: number } | null
  user_status?: {
    achieved?: boolean
    achieved_time?: string | null
    platforms?: UserUnlock[]
    progress?: { progress_value?: number }[]
  } | null
}

/** The achievement of a reply with its lists read: a member that is no record is skipped; no record gives null. */
export function readAchievement(reply: unknown): AchievementDetail | null {
  if (!isRecord(reply)) return null
  const a = reply as AchievementDetail
  const status = isRecord(a.user_status)
    ? { ...a.user_status, platforms: readList<UserUnlock>(a.user_status.platforms), progress: readList<{ progress_value?: number }>(a.user_status.progress) }
    : a.user_status
  return { ...a, platforms: readList<AchievementPlatformEntry>(a.platforms), user_status: status }
}

/** The leading digits of a path parameter; null when there are none or they read as 0. */
export function routeId(value: unknown): number | null {
  const text = Array.isArray(value) ? value[0] : value
  const m = /^\d+/.exec(typeof text === 'string' ? text : '')
  if (!m) return null
  const n = Number.parseInt(m[0], 10)
  return n > 0 ? n : null
}

const str = (v: unknown) => (typeof v === 'string' ? v : '')

export function displayTitle(a: AchievementDetail | null): string {
  if (!a) return 'Loading...'
  const ru = str(a.title)
  const en = str(a.title_en)
  if (ru && en && ru !== en) return `${ru} / ${en}`
  return ru || en || 'No Title'
}

export function pageTitle(a: AchievementDetail | null, gameTitle: string | null | undefined): string {
  if (!a) return 'Достижение'
  let t = `Достижение: ${str(a.title)}`
  if (str(a.title_en)) t += ` / ${a.title_en}`
  if (gameTitle) t += ` - ${gameTitle}`
  return t
}

const lower = (v: unknown) => str(v).toLowerCase()

export interface PsBadge { grade: string, hover: string, colorClass: string }

export function psBadge(a: AchievementDetail | null): PsBadge | null {
  const entry = (a?.platforms ?? []).find(p => lower(p.platform_category) === 'playstation' && p.rarity)
  if (!entry?.rarity) return null
  const grade = entry.rarity.grade == null ? '' : String(entry.rarity.grade)
  const raw = entry.rarity.raw == null ? '' : String(entry.rarity.raw)
  return { grade, hover: raw || grade, colorClass: `rarity-${grade.toLowerCase()}` }
}

export function xboxBadge(a: AchievementDetail | null): string | null {
  const entry = (a?.platforms ?? []).find(p => lower(p.platform_category) === 'xbox' && p.rarity)
  const raw = entry?.rarity?.raw
  return raw === undefined || raw === null || raw === '' ? null : String(raw)
}

/** ru-RU date and time in local time; empty for a missing or unreadable value. */
export function formatDateTime(value: unknown): string {
  if (value === undefined || value === null || value === '') return ''
  const d = new Date(value as string)
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleString('ru-RU')
}

export interface UnlockEntry { id: unknown, title: string, time: string | null, icon: string }

const UNLOCK_ICONS: Record<string, string> = { playstation: 'fa-brands fa-playstation', xbox: 'fa-brands fa-xbox' }

export function unlockEntries(a: AchievementDetail | null): UnlockEntry[] {
  const entries = (a?.user_status?.platforms ?? []).map((u) => {
    const own = (a?.platforms ?? []).find(p => p.platform_id === u.platform_id)
    const category = own ? lower(own.platform_category) : 'other'
    return { id: u.platform_id, title: str(u.platform_title), time: u.achieved_time || null, icon: UNLOCK_ICONS[category] ?? 'fa-solid fa-gamepad' }
  })
  const when = (e: UnlockEntry) => new Date(e.time as string).getTime()
  const timed = entries.filter(e => e.time).sort((x, y) => when(x) - when(y))
  return [...timed, ...entries.filter(e => !e.time)]
}

export type StatusLine =
  | { kind: 'achieved', text: string, unlocks: UnlockEntry[] }
  | { kind: 'progress', text: string }
  | { kind: 'locked', text: string }

export function statusLine(a: AchievementDetail | null): StatusLine {
  const status = a?.user_status
  if (status?.achieved === true) {
    const unlocks = unlockEntries(a)
    let text = 'Вы получили достижение'
    if (unlocks[0]?.time) text = `Получено ${formatDateTime(unlocks[0].time)}`
    else if (status.achieved_time) text = `Вы получили ${formatDateTime(status.achieved_time)}`
    return { kind: 'achieved', text, unlocks }
  }
  const values = (status?.progress ?? []).map(p => Number(p.progress_value)).filter(v => Number.isFinite(v) && v > 0)
  if (values.length) {
    const v = Math.max(...values)
    const max = Number(a?.progress_max)
    if (Number.isFinite(max) && max !== 0) {
      const percent = Math.min(100, wholePercent(v, max))
      return { kind: 'progress', text: `Ваш прогресс: ${percent}% (${v}/${a?.progress_max})` }
    }
    return { kind: 'progress', text: `Ваш прогресс: ${v}` }
  }
  return { kind: 'locked', text: 'Вы ещё не получили это достижение' }
}

/** The share of the service's players who have it; null when there is nothing to say. */
export function siteStatText(a: AchievementDetail | null, gameTotal: unknown): string | null {
  const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : null)
  const achieved = num(a?.site_stats?.achieved_players) ?? 0
  const total = num(gameTotal) ?? num(a?.site_stats?.total_players) ?? 0
  if (achieved === 0 && total === 0) return null
  if (!(total > 0)) return achieved !== 0 ? `Получили ${achieved} игроков` : null
  const share = achieved === 0 ? 0 : Math.min(100, achieved / total * 100)
  if (!Number.isFinite(share)) return `Получили ${achieved} из ${total} игроков`
  const written = Number.isInteger(share) ? String(share) : share.toFixed(1)
  return `Получили ${written}% игроков (${achieved}/${total})`
}

const PLATFORM_RULES: { test: (title: string, category: string) => boolean, icon: string, label: string }[] = [
  { test: (t, c) => t.includes('playstation') || c === 'playstation', icon: 'fa-brands fa-playstation', label: 'PlayStation' },
  { test: (t, c) => t.includes('xbox') || c === 'xbox', icon: 'fa-brands fa-xbox', label: 'Xbox' },
  { test: t => t.includes('steam'), icon: 'fa-brands fa-steam', label: 'Steam' },
  { test: t => t.includes('gog'), icon: 'fa-brands fa-gog', label: 'GOG' },
  { test: t => t.includes('epic'), icon: 'fa-brands fa-epic-games', label: 'Epic Games' },
  { test: t => t.includes('nintendo') || t.includes('switch'), icon: 'fa-brands fa-nintendo-switch', label: 'Nintendo' },
  { test: (t, c) => t.includes('pc') || c === 'pc', icon: 'fa-brands fa-windows', label: 'PC' },
]

export interface UniqueTag { icon: string | null, label: string, mark: string }

export function uniqueTag(a: AchievementDetail | null): UniqueTag | null {
  const platforms = a?.platforms ?? []
  if (a?.is_unique !== true || !platforms.length) return null
  const entry = platforms.find(p => p.is_unique_for_game === true) ?? platforms[0]
  const title = str(entry.platform_title).trim()
  const rule = PLATFORM_RULES.find(r => r.test(title.toLowerCase(), lower(entry.platform_category)))
  const [first] = title
  return { icon: rule?.icon ?? null, label: title || rule?.label || 'Платформа', mark: first ? first.toUpperCase() : '—' }
}

// The page's own singular labels, in its display order.
export const PAGE_FLAGS: readonly [FlagKey, string][] = [
  ['story', 'Сюжетное'], ['missable', 'Пропускаемое'], ['collectable', 'Собирательное'], ['buggy', 'Багованое'],
  ['online', 'Онлайн'], ['multiplayer', 'Мультиплеер'], ['grind', 'Гринд'], ['time_limited', 'На время'],
  ['unmissable', 'Непропускаемый'], ['difficulty_depends', 'От сложности'], ['time_consuming', 'Долгое'],
  ['finish_story', 'Прошел сюжет'], ['next_playthrough', 'Только в НГ+'], ['unobtainable', 'Недостижимое'],
  ['difficult', 'Сложное'],
]

export function pageFlagLabels(details: AchievementFlags | null | undefined): string[] {
  return PAGE_FLAGS.filter(([key]) => details?.[key] === true).map(([, label]) => label)
}
