// The gamer API: a player's public record and public history, read without
// the access token (the page is open to visitors), and the address of the
// signed-in player's own history pages on the account API.
import { apiPath, apiRequest, type ApiResult } from '#core/api'
import type { HistoryEvent, PublicGamerProfile } from '../types/gamer'

// Relative to the account API, for useApi; the key order is the backend's.
export const ownHistoryPath = (page: number, advanced: boolean): string =>
  `my-game-history/?page=${page}&is_advanced=${advanced ? 'true' : 'false'}`

// The nickname is one path segment, whatever it holds.
export const getPublicGamer = (nickname: string, signal?: AbortSignal): Promise<ApiResult<{ data?: PublicGamerProfile }>> =>
  apiRequest('api', apiPath`gamers/${nickname}`, { auth: false, signal })

export const getPublicHistory = (nickname: string, advanced: boolean): Promise<ApiResult<{ results?: HistoryEvent[] }>> =>
  apiRequest('api', apiPath`gamer/${nickname}/my-game-history/`, { auth: false, query: { is_advanced: advanced ? 'true' : 'false' } })
