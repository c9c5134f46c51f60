// The gamer card's record of the player, read from the account record, and
// what its blocks show of it.
import type { AccountUser } from '#core/utils/account'
import { buildImageUrl } from '#core/utils/imageUrl'
import { avatarInitial } from '#core/utils/format'

export interface GamerCardState {
  nickname: string
  avatar: string
  steam_id: string
  xbox_id: string
  ps_id: string
  steam_img: string
  xbox_img: string
  ps_img: string
  norvalis_level: number
  games_played: number
  games_finished: number
  games_platinum: number
  games_perfect: number
  total_hours: number
  steam_level: number
  ps_level: number
  xbox_level: number
  ps_bronze: number
  ps_silver: number
  ps_gold: number
  ps_platinum: number
  is_public: boolean
}

const TEXTS = ['nickname', 'steam_id', 'xbox_id', 'ps_id', 'steam_img', 'xbox_img', 'ps_img'] as const
const COUNTERS = [
  'norvalis_level', 'games_played', 'games_finished', 'games_platinum', 'games_perfect', 'total_hours',
  'steam_level', 'ps_level', 'xbox_level', 'ps_bronze', 'ps_silver', 'ps_gold', 'ps_platinum',
] as const

const text = (value: unknown): string => (typeof value === 'string' ? value : '')
// Counters come as the backend has them; only a missing one becomes 0.
const counter = (value: unknown): number => (value === undefined || value === null ? 0 : value as number)

export function emptyGamerCard(): GamerCardState {
  return gamerCardFrom({ user_configs: {} })
}

export function gamerCardFrom(user: Partial<AccountUser> | null | undefined): GamerCardState {
  const record = (user ?? {}) as Record<string, unknown>
  const configs = (record.user_configs ?? {}) as Record<string, unknown>
  const state = { avatar: text(record.avatar_url), is_public: record.is_public === true } as GamerCardState
  for (const field of TEXTS) state[field] = text(record[field])
  for (const field of COUNTERS) state[field] = counter(configs[field])
  return state
}

/** The first picture the player has, on the API origin; null draws the letter. */
export function cardAvatarUrl(card: GamerCardState): string | null {
  const picture = [card.avatar, card.steam_img, card.xbox_img, card.ps_img].find(p => p !== '')
  return picture ? buildImageUrl(picture, null) : null
}

export const cardInitial = (card: GamerCardState): string => avatarInitial(card.nickname, 'A')

export interface LevelTile {
  key: 'steam' | 'ps' | 'xbox'
  icon: string
  text: string
}

const nonZero = (n: unknown): boolean => n !== 0 && n !== '0' && n !== undefined && n !== null

export const hasPlatformLevels = (card: GamerCardState): boolean =>
  [card.steam_level, card.ps_level, card.xbox_level].some(nonZero)

/** A level counts only with the account it belongs to linked. */
export function levelTiles(card: GamerCardState): LevelTile[] {
  const tiles: LevelTile[] = []
  if (nonZero(card.steam_level) && card.steam_id) tiles.push({ key: 'steam', icon: 'fa-brands fa-steam', text: `${card.steam_level} lvl` })
  if (nonZero(card.ps_level) && card.ps_id) tiles.push({ key: 'ps', icon: 'fa-brands fa-playstation', text: String(card.ps_level) })
  if (nonZero(card.xbox_level) && card.xbox_id) tiles.push({ key: 'xbox', icon: 'fa-brands fa-xbox', text: `${card.xbox_level} G` })
  return tiles
}

export interface TrophyItem {
  grade: 'bronze' | 'silver' | 'gold' | 'platinum'
  colour: string
  count: number
}

const TROPHY_COLOURS = { bronze: '#cd7f32', silver: 'silver', gold: 'gold', platinum: '#00a2e8' } as const

/** The grades the player holds, bronze first; empty hides the block. */
export function trophyItems(card: GamerCardState): TrophyItem[] {
  return (['bronze', 'silver', 'gold', 'platinum'] as const)
    .map(grade => ({ grade, colour: TROPHY_COLOURS[grade], count: card[`ps_${grade}`] }))
    .filter(item => nonZero(item.count))
}

/** The public page in this client; the nickname is one path segment. */
export const publicPagePath = (nickname: string): string => `/gamers/${encodeURIComponent(nickname)}`

/** The public site's address of the page, for sharing. */
export const publicPageAddress = (frontUrl: string, nickname: string): string => `${frontUrl}${publicPagePath(nickname)}`
