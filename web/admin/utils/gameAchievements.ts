// The achievements dialog's rules: the flags and their labels, duplicates
// across platforms, the editor's form and the body of its save.
import type {
  AchievementFlagKey, AchievementFlagRecord, AchievementTexts, CombinedAchievement, GameId, PlatformAchievement,
  PlatformAchievementGroup,
} from '../types/games'
import type { AchievementEditBody } from '../api/gameModeration'

// The editor's switches and the combined view's lines, in this order.
export const ACHIEVEMENT_FLAGS: ReadonlyArray<{ key: AchievementFlagKey, label: string }> = [
  { key: 'buggy', label: 'Глючный' },
  { key: 'collectable', label: 'Собирательный' },
  { key: 'difficult', label: 'Сложный' },
  { key: 'difficuly_depends', label: 'Зависит от сложности' },
  { key: 'finish_story', label: 'Финишировал' },
  { key: 'grind', label: 'Гринд' },
  { key: 'missable', label: 'Пропускаемый' },
  { key: 'multiplayer', label: 'Мультиплэер' },
  { key: 'next_playthrough', label: 'След прохождение' },
  { key: 'online', label: 'Онлайн' },
  { key: 'story', label: 'Сюжетный' },
  { key: 'time_consuming', label: 'Долгий' },
  { key: 'time_limited', label: 'На время' },
  { key: 'unmissable', label: 'Непропускаемый' },
  { key: 'unobtainable', label: 'Недосигаемый' },
]

// The order in which the save sends the flags.
const SEND_ORDER: readonly AchievementFlagKey[] = [
  'missable', 'story', 'collectable', 'buggy', 'online', 'multiplayer', 'grind', 'time_limited', 'unmissable',
  'difficuly_depends', 'finish_story', 'next_playthrough', 'unobtainable', 'time_consuming', 'difficult',
]

const TEXT_KEYS = ['title', 'title_en', 'description', 'rarity_ps', 'rarity_xbox', 'group', 'progress_max'] as const

export interface EditorForm {
  id: GameId | null
  title: string
  title_en: string
  description: string
  rarity_ps: string
  rarity_xbox: string
  group: string
  progress_max: number | null
  flags: Record<AchievementFlagKey, boolean>
}

// A field of the form that one of the editor's boxes edits.
export type EditorField = Exclude<keyof EditorForm, 'id' | 'flags'>

const noFlags = (): Record<AchievementFlagKey, boolean> =>
  Object.fromEntries(ACHIEVEMENT_FLAGS.map(({ key }) => [key, false])) as Record<AchievementFlagKey, boolean>

export function emptyEditorForm(): EditorForm {
  return { id: null, title: '', title_en: '', description: '', rarity_ps: '', rarity_xbox: '', group: '', progress_max: null, flags: noFlags() }
}

const flagRecord = (texts: AchievementTexts | null | undefined): AchievementFlagRecord | undefined =>
  Array.isArray(texts?.gameplay_achieves_info) ? texts.gameplay_achieves_info[0] ?? undefined : undefined

/** The labels of the set flags of a merged achievement, in the flags' order. */
export function setFlagLabels(texts: AchievementTexts): string[] {
  const record = flagRecord(texts)
  return record ? ACHIEVEMENT_FLAGS.filter(({ key }) => record[key] === true).map(({ label }) => label) : []
}

function formFrom(id: GameId, texts: AchievementTexts | null | undefined): EditorForm {
  const form = emptyEditorForm()
  form.id = id
  for (const key of TEXT_KEYS) {
    const value = texts?.[key]
    if (value !== undefined && value !== null) (form as unknown as Record<string, unknown>)[key] = value
  }
  const record = flagRecord(texts)
  if (record) for (const { key } of ACHIEVEMENT_FLAGS) form.flags[key] = record[key] === true
  return form
}

// Both views edit the merged achievement: a platform card sends the number of
// the achievement it belongs to.
export const formFromPlatformEntry = (entry: PlatformAchievement): EditorForm =>
  formFrom(entry.achievement, entry.achievement_details)

export const formFromCombined = (record: CombinedAchievement): EditorForm => formFrom(record.id, record)

/** The save's body: the id, every flag as true or false, then the texts that hold a value. */
export function editBody(form: EditorForm): AchievementEditBody {
  const body: AchievementEditBody = { achievement_id: form.id as GameId }
  for (const key of SEND_ORDER) body[key] = Boolean(form.flags[key])
  for (const key of TEXT_KEYS) if (form[key]) body[key] = form[key]
  return body
}

/** The ids of the per-platform entries that share their achievement with another entry. */
export function duplicateEntries(groups: PlatformAchievementGroup[]): Set<string> {
  const idsByAchievement = new Map<string, Set<string>>()
  for (const group of groups) {
    for (const entry of group.achievements ?? []) {
      const ids = idsByAchievement.get(String(entry.achievement)) ?? new Set<string>()
      ids.add(String(entry.id))
      idsByAchievement.set(String(entry.achievement), ids)
    }
  }
  const duplicates = new Set<string>()
  for (const ids of idsByAchievement.values()) if (ids.size > 1) for (const id of ids) duplicates.add(id)
  return duplicates
}
