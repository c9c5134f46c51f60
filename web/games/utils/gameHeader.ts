// What the game page's header shows, as data: the media, the title, the facts
// and the prefill of its bug report. Addresses go through `buildImageUrl`.
import type { GameHeader, GameRecord } from '../types/game'

export const EXPANDED_HEIGHT = 450
export const COLLAPSED_HEIGHT = 60
export const NARROW_BREAKPOINT = 768

/** Stage 0 expanded, 2 collapsed (styles of the achievements list compare with both). */
export type CollapseStage = 0 | 2

/** Top margin of the content under a header of height `h`. */
export function contentTopMargin(headerHeight: number, narrow: boolean): number {
  const gap = narrow ? 40 : 15
  return Math.max(headerHeight + gap, COLLAPSED_HEIGHT + gap)
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '')
const url = (value: unknown): string => (buildImageUrl(value, null) as string | null) ?? ''
const firstPresent = (...values: unknown[]): string => {
  for (const v of values) {
    const address = url(v)
    if (address) return address
  }
  return ''
}

export interface HeaderMedia {
  /** "" without a video. */
  video: string
  /** "" without a background picture: the animated gradient shows instead. */
  background: string
  poster: string
}

export function headerMedia(game: GameRecord, header: GameHeader): HeaderMedia {
  const hero = header.hero_video
  let video = ''
  let thumbnail: unknown
  if (typeof hero === 'string') {
    video = url(hero)
  } else if (hero && typeof hero === 'object') {
    video = url(text(hero.video) || text(hero.url))
    thumbnail = hero.thumbnail
  }
  const heroImage = header.hero_image && typeof header.hero_image === 'object' ? header.hero_image : {}
  return {
    video,
    background: firstPresent(game.big_image, heroImage.full, heroImage.thumbnail),
    poster: firstPresent(thumbnail, game.big_image, heroImage.full, heroImage.thumbnail, game.image),
  }
}

export interface HeaderTitle {
  title: string
  /** "(2019)" shown apart in grey; "" when none or in the community variant. */
  year: string
}

export function headerTitle(game: GameRecord, header: GameHeader, community: boolean): HeaderTitle {
  const name = text(game.title)
  const year = typeof header.release_year === 'number' || (typeof header.release_year === 'string' && header.release_year !== '')
    ? `(${header.release_year})`
    : ''
  if (community) return { title: year ? `Сообщество ${name} ${year}` : `Сообщество ${name}`, year: '' }
  return { title: name, year }
}

export interface HeaderFact {
  key: string
  icon: string
  text: string
  green?: boolean
}

const positive = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value !== 0

export function headerFacts(header: GameHeader): HeaderFact[] {
  const facts: HeaderFact[] = []
  if (header.cooperative) facts.push({ key: 'coop', icon: 'fa-solid fa-user-group', text: 'можно играть вместе' })
  if (positive(header.main_completion_hours)) {
    facts.push({ key: 'hours', icon: 'fa-regular fa-clock', text: `≈ ${header.main_completion_hours} ч. на прохождение` })
  }
  if (positive(header.players_last_week)) {
    facts.push({ key: 'players', icon: 'fa-solid fa-users', text: `${header.players_last_week} чел играют` })
  }
  if (positive(header.finish_success_count) && header.finish_success_count > 0) {
    facts.push({ key: 'finished', icon: 'fa-solid fa-flag-checkered', text: `${header.finish_success_count} чел прошли`, green: true })
  }
  return facts
}

const PLATFORM_ICONS: Record<string, string> = {
  Steam: 'fa-brands fa-steam',
  Xbox: 'fa-brands fa-xbox',
  PlayStation: 'fa-brands fa-playstation',
}

export interface PlatformCount {
  title: string
  /** "" for a platform without an icon of its own: the count stands alone. */
  icon: string
  count: string
}

export function platformCounts(header: GameHeader): PlatformCount[] | null {
  const counts = header.platform_achievements
  if (!counts || typeof counts !== 'object') return null
  return Object.entries(counts).map(([title, count]) => ({
    title,
    icon: Object.prototype.hasOwnProperty.call(PLATFORM_ICONS, title) ? PLATFORM_ICONS[title] : '',
    count: String(count),
  }))
}

export function headerModes(header: GameHeader): string[] {
  return Array.isArray(header.game_modes) ? header.game_modes.filter(m => typeof m === 'string') : []
}

export function headerGenres(header: GameHeader): { id: unknown, title: string }[] {
  return Array.isArray(header.genres) ? header.genres.filter(g => g && typeof g === 'object').map(g => ({ id: g.id, title: text(g.title) })) : []
}

export interface BugReportPrefill {
  category: 'bug'
  subject: string
  message: string
}

export function bugReportPrefill(game: GameRecord): BugReportPrefill {
  const name = text(game.title) || 'игра'
  const hasId = game.id !== undefined && game.id !== null && (game.id as unknown) !== ''
  return {
    category: 'bug',
    subject: `Баг в игре: ${name}`,
    message: `Игра: ${name}${hasId ? ` (ID ${game.id})` : ''}\n\nОписание проблемы:\n`,
  }
}

/** Title beginning of a tab: the game's title, or "Игра" while there is none. */
export function gameTitleOr(game: GameRecord | null | undefined): string {
  return text(game?.title) || 'Игра'
}

export const GAME_TAB_DESCRIPTION = 'Обновления, обсуждения, новости и события по игре.'
