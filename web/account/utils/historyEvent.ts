// How one event of a player's game history reads on its card: the style, the
// status icon, the sentence around the title and what follows it.
import { formatShortDate } from '#core/utils/format'
import type { HistoryEvent } from '../types/gamer'
import { GAME_RATINGS, type GameRatingEntry } from './gameRating'

export interface HistoryEventView {
  style: 'main' | 'compact'
  // The main style's tint; empty for the compact one.
  tint: '' | 'finished' | 'platinum'
  statusIcon: { icon: string, colour: string } | null
  before: string
  title: string
  after: string
  // Null: no hours phrase.
  hours: number | null
  // Null: no platform phrase; '' : the phrase without an icon.
  platformIcon: string | null
  notes: string[]
  rating: GameRatingEntry | null
  praise: boolean
}

interface EventKind {
  style: 'main' | 'compact'
  tint: HistoryEventView['tint']
  icon: string
  colour: string
  before: string
  after: string
}

const KINDS: Record<string, EventKind> = {
  game_finished: { style: 'main', tint: 'finished', icon: 'fa-light fa-badge-check', colour: '#088f26', before: '', after: ' завершена' },
  platinum_earned: { style: 'main', tint: 'platinum', icon: 'fa-light fa-trophy', colour: '#00a2e8', before: '', after: ' идеально завершена' },
  game_started: { style: 'compact', tint: '', icon: 'fa-light fa-play', colour: '#088f26', before: 'Первый запуск ', after: '' },
  game_paused: { style: 'compact', tint: '', icon: 'fa-light fa-pause', colour: '#408ae5', before: '', after: ' поставлена на паузу' },
  game_abandoned: { style: 'compact', tint: '', icon: 'fa-light fa-ban', colour: '#e75656', before: 'Больше не вернётся в ', after: '' },
}

export const PLATFORM_ICONS: Record<string, string> = {
  Steam: 'fa-brands fa-steam',
  PlayStation: 'fa-brands fa-playstation',
  Xbox: 'fa-brands fa-xbox',
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '')
const filled = (value: unknown): value is string => typeof value === 'string' && value !== ''

export const formatEventDate = (value: unknown): string => formatShortDate(value)

export function historyEventView(event: HistoryEvent): HistoryEventView {
  const kind = KINDS[text(event.event_type)]
  const hours = Number(event.total_hours)
  const showHours = event.total_hours !== undefined && event.total_hours !== null && Number.isFinite(hours) && hours !== 0
    && event.event_type !== 'game_started'
  const notes = kind?.style === 'main'
    ? [event.game_rating_description, event.game_rating_pohavala_description].filter(filled)
    : [event.game_not_finish_reason].filter(filled)
  // "rating_not_set" still draws its blank face here; an unknown code draws nothing.
  const rating = filled(event.game_rating) ? GAME_RATINGS.find(r => r.code === event.game_rating) ?? null : null
  return {
    style: kind?.style ?? 'compact',
    tint: kind?.tint ?? '',
    statusIcon: kind ? { icon: kind.icon, colour: kind.colour } : null,
    before: kind?.before ?? '',
    title: text(event.game_title),
    after: kind?.after ?? '',
    hours: showHours ? event.total_hours as number : null,
    platformIcon: filled(event.platform) ? PLATFORM_ICONS[event.platform] ?? '' : null,
    notes,
    rating,
    praise: rating !== null && event.game_rating_pohavala === true,
  }
}
