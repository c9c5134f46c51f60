// Previews of an achievement's discussion on the cards of the achievements
// list: one panel per comment type and "all", each read once (at most five
// comments) when first opened, and kept until the page empties the map.
import { reactive, type InjectionKey } from 'vue'
import type { CommentSummary, CommentType } from '../types/achievements'
import { readComments, type AchievementComment } from '../utils/discussion'
import { orThrow } from '#core/api'
import { getCommentPreviews } from '../api/game'

export type PreviewKind = CommentType | 'all'

export interface PreviewKindInfo { kind: PreviewKind, plural: string, single: string, icon: string }

export const PREVIEW_KINDS: readonly PreviewKindInfo[] = [
  { kind: 'advice', plural: 'Советы', single: 'Совет', icon: 'fa-solid fa-lightbulb' },
  { kind: 'question', plural: 'Вопросы', single: 'Вопрос', icon: 'fa-solid fa-circle-question' },
  { kind: 'useful_link', plural: 'Ссылки', single: 'Ссылка', icon: 'fa-solid fa-link' },
  { kind: 'all', plural: 'Комментарии', single: 'Комментарий', icon: 'fa-solid fa-comments' },
]

export interface PreviewPanel { loading: boolean, loaded: boolean, items: AchievementComment[], error: string | null, total: number }
export interface PreviewEntry { open: PreviewKind | null, panels: Record<PreviewKind, PreviewPanel> }

const count = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0)

/** The buttons of a card: each type with comments, then "all"; none without comments. */
export function previewButtons(summary: CommentSummary | null | undefined): { info: PreviewKindInfo, count: number }[] {
  const total = count(summary?.total)
  if (total <= 0) return []
  const typed = PREVIEW_KINDS.slice(0, 3)
    .map(info => ({ info, count: count(summary?.types?.[info.kind as CommentType]) }))
    .filter(b => b.count > 0)
  return [...typed, { info: PREVIEW_KINDS[3], count: total }]
}

const emptyPanel = (): PreviewPanel => ({ loading: false, loaded: false, items: [], error: null, total: 0 })

export function useCommentPreviews() {
  const entries = reactive(new Map<number, PreviewEntry>())

  function entryOf(id: number): PreviewEntry {
    let entry = entries.get(id)
    if (!entry) {
      entries.set(id, { open: null, panels: { advice: emptyPanel(), question: emptyPanel(), useful_link: emptyPanel(), all: emptyPanel() } })
      entry = entries.get(id)!
    }
    return entry
  }

  async function load(id: number, kind: PreviewKind, summary: CommentSummary | null | undefined, panel: PreviewPanel) {
    panel.loading = true
    panel.error = null
    const query: Record<string, string | number> = { limit: 5 }
    if (kind !== 'all') query.comment_type = kind
    try {
      const reply = orThrow(await getCommentPreviews(id, query))
      panel.items = readComments(reply).slice(0, 5)
      panel.total = kind === 'all' ? count(summary?.total) : count(summary?.types?.[kind])
      panel.loaded = true
    } catch (error) {
      console.error('Failed to load comments preview:', error)
      panel.error = 'Не удалось загрузить комментарии'
    } finally {
      panel.loading = false
    }
  }

  function toggle(id: number, kind: PreviewKind, summary: CommentSummary | null | undefined) {
    const entry = entryOf(id)
    if (entry.open === kind) { entry.open = null; return }
    entry.open = kind
    const panel = entry.panels[kind]
    if (!panel.loaded && !panel.loading) void load(id, kind, summary, panel)
  }

  return { entries, toggle, clear: () => entries.clear() }
}

export type CommentPreviews = ReturnType<typeof useCommentPreviews>
export const COMMENT_PREVIEWS: InjectionKey<CommentPreviews> = Symbol('comment-previews')
