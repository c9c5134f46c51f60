// Rules of an achievement's discussion: authors, links and their addresses,
// comment types, the dominant type of a comment and the highlights.
import { avatarInitial } from '#core/utils/format'
import { buildImageUrl } from '#core/utils/imageUrl'
import { readList } from '#core/utils/records'
import type { CommentType } from '../types/achievements'

export interface CommentAuthor { id?: number | string, nickname?: string, username?: string, avatar?: string }
export interface AuthorStatus { finish_status?: string, platinum_status?: string, perfect_status?: unknown }
export interface CommentTypeTally {
  comment_type?: string
  positive_votes?: number
  negative_votes?: number
  votes_count?: number
  user_vote?: 'is_type' | 'is_not_type' | null
}
export interface CommentReply {
  id: number
  user?: CommentAuthor
  content?: string
  created_at?: string
  game_hours?: number
  author_status?: AuthorStatus
}
export interface AchievementComment extends CommentReply {
  author?: CommentAuthor
  link_url?: string | null
  link_title?: string | null
  comment_types?: CommentTypeTally[]
  replies?: CommentReply[]
}

/** A discussion reply's comments with their replies and type tallies; a member that is no record is skipped. */
export const readComments = (reply: unknown): AchievementComment[] =>
  readList<AchievementComment>(reply).map((comment) => {
    const read = { ...comment }
    if (Array.isArray(comment.comment_types)) read.comment_types = readList<CommentTypeTally>(comment.comment_types)
    if (Array.isArray(comment.replies)) read.replies = readList<CommentReply>(comment.replies)
    return read
  })

export interface TypeInfo { code: CommentType, label: string, plural: string, icon: string }

export const COMMENT_TYPES: readonly TypeInfo[] = [
  { code: 'advice', label: 'Совет', plural: 'Советы', icon: 'fa-solid fa-lightbulb' },
  { code: 'question', label: 'Вопрос', plural: 'Вопросы', icon: 'fa-solid fa-circle-question' },
  { code: 'useful_link', label: 'Ссылка', plural: 'Ссылки', icon: 'fa-solid fa-link' },
]

export const typeInfo = (code: unknown): TypeInfo | undefined => COMMENT_TYPES.find(t => t.code === code)

const text = (v: unknown) => (typeof v === 'string' ? v.trim() : '')

export function authorName(author: CommentAuthor | null | undefined): string {
  return text(author?.nickname) || text(author?.username) || 'Аноним'
}

export const authorInitial = (author: CommentAuthor | null | undefined) => avatarInitial(authorName(author))

/** The author's picture; empty: none, the initial stands in. */
export const authorAvatar = (author: CommentAuthor | null | undefined): string => buildImageUrl(author?.avatar, '')

export interface AuthorBadge { icon: string, color: string, hover: string }

export function authorBadge(status: AuthorStatus | null | undefined): AuthorBadge | null {
  if (status?.perfect_status) return { icon: 'fas fa-crown', color: '#ec4899', hover: 'Этот игрок получил все достижения' }
  if (status?.platinum_status === 'platinum_success') return { icon: 'fa-duotone fa-trophy', color: '#6d28d9', hover: 'Этот игрок получил платину' }
  if (status?.finish_status === 'finish_success') return { icon: 'fa-duotone fa-badge-check', color: '#0f766e', hover: 'Этот игрок прошёл игру' }
  return null
}

export function hoursText(hours: unknown): string {
  return typeof hours === 'number' && Number.isFinite(hours) && hours >= 0 ? ` · ${Math.round(hours)} ч.` : ''
}

// Blanks and invisible characters that a browser drops or ignores inside an
// address, so "java\tscript:" or " javascript:" still runs script.
const HIDDEN = /[\u0000-\u0020\u007f-\u00a0\u00ad\u1680\u180e\u2000-\u200f\u2028-\u202f\u205f-\u2064\u3000\ufeff]/g
const SCRIPT_SCHEMES = /^(javascript|data|vbscript):/

/** Whether an address would run script or inline content when followed. */
export function isScriptAddress(value: unknown): boolean {
  if (typeof value !== 'string') return false
  if (SCRIPT_SCHEMES.test(value.replace(HIDDEN, '').toLowerCase())) return true
  try {
    return SCRIPT_SCHEMES.test(new URL(value).protocol)
  } catch {
    return false
  }
}

/**
 * The href of a stored link: only an absolute http(s) address, as the browser
 * reads it. Anything else another player stored (file:, smb:, a script, an
 * app's own scheme, a relative path) gets none and is shown as text.
 */
export function safeHref(value: unknown): string | null {
  if (typeof value !== 'string' || value.trim() === '') return null
  try {
    const url = new URL(value)
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : null
  } catch {
    return null
  }
}

/**
 * A typed address as it is sent: kept when it names a scheme with "://",
 * else "https://" in front of it without its leading slashes. `valid` is
 * false when it does not parse or would run script.
 */
export function normalizeAddress(typed: string): { address: string, valid: boolean } {
  const trimmed = typed.trim()
  if (!trimmed) return { address: '', valid: false }
  const address = /^[a-z][a-z0-9+.-]*:\/\//i.test(trimmed) ? trimmed : `https://${trimmed.replace(/^\/+/, '')}`
  if (isScriptAddress(trimmed) || isScriptAddress(address)) return { address, valid: false }
  try {
    new URL(address) // eslint-disable-line no-new
    return { address, valid: true }
  } catch {
    return { address, valid: false }
  }
}

export function linkText(url: string, title: unknown): string {
  const t = text(title)
  if (t) return t
  try {
    const parsed = new URL(url)
    const host = parsed.hostname.replace(/^www\./, '')
    return (parsed.pathname !== '/' ? host + parsed.pathname : host) || parsed.hostname || url
  } catch {
    return url
  }
}

/** The votes that a comment's link is useful. */
export function linkUpVotes(comment: AchievementComment): number {
  return Number((comment.comment_types ?? []).find(t => t.comment_type === 'useful_link')?.positive_votes) || 0
}

interface Ranked { tally: CommentTypeTally, p: number, n: number, net: number, index: number }

function ranked(tallies: CommentTypeTally[] | undefined): Ranked[] {
  return (tallies ?? []).map((tally, index) => {
    const p = Number(tally.positive_votes) || 0
    const n = Number(tally.negative_votes) || 0
    const net = typeof tally.votes_count === 'number' ? tally.votes_count : p - n
    return { tally, p, n, net, index }
  }).sort((a, b) => b.net - a.net || b.p - a.p || a.index - b.index)
}

export interface Dominant { type: TypeInfo, p: number, n: number, net: number, ownVote: string | null }

export function dominantType(comment: AchievementComment): Dominant | null {
  const order = ranked(comment.comment_types)
  if (!order.length) return null
  const top = order.find(r => r.p > 0 || r.net > 0) ?? order[0]
  const type = typeInfo(top.tally.comment_type)
  return type ? { type, p: top.p, n: top.n, net: top.net, ownVote: top.tally.user_vote ?? null } : null
}

export interface Highlight { comment: AchievementComment, type: TypeInfo, p: number, n: number, net: number }

export function highlights(comments: AchievementComment[]): { type: TypeInfo, entries: Highlight[] }[] {
  const when = (c: AchievementComment) => {
    const t = new Date(c.created_at ?? '').getTime()
    return Number.isNaN(t) ? -Infinity : t
  }
  return COMMENT_TYPES.map((type) => {
    const entries: Highlight[] = []
    for (const comment of comments) {
      for (const r of ranked(comment.comment_types)) {
        if (r.tally.comment_type === type.code && r.net > 0) entries.push({ comment, type, p: r.p, n: r.n, net: r.net })
      }
    }
    entries.sort((a, b) => b.net - a.net || b.p - a.p || when(b.comment) - when(a.comment))
    return { type, entries }
  }).filter(tab => tab.entries.length > 0)
}

export function shortText(content: unknown, max = 220): string {
  const t = text(content)
  return t.length > max ? `${t.slice(0, max).trim()}…` : t
}

/** The complaint's message: the id, the quoted text and a place for the reason. */
export function complaintMessage(comments: AchievementComment[], id: number): string {
  const own = comments.find(c => c.id === id) ?? comments.flatMap(c => c.replies ?? []).find(r => r.id === id)
  const quoted = (typeof own?.content === 'string' ? own.content : '').slice(0, 200) || '(текст недоступен)'
  return [`Комментарий ID: ${id}`, `Текст: «${quoted}»`, '', 'Причина:', ''].join('\n')
}

/** The backend's words for a failed request, else the request's own, else the fallback. */
export function errorDetail(error: unknown, fallback: string): string {
  const e = error as { data?: { detail?: unknown }, message?: unknown } | null
  const detail = e?.data?.detail
  if (typeof detail === 'string' && detail !== '') return detail
  if (typeof e?.message === 'string' && e.message !== '') return e.message
  return fallback
}
