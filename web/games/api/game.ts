// The game API's reads of the game pages. Public reads go without the token
// unless the reply depends on the player (header, list, comment previews).
import { apiPath, apiRequest, JSON_HEADERS, type ApiResult, type Query } from '#core/api'
import type { AchievementStats, GameHeader, GameRecord, UserGameRecord } from '../types/game'

export type Id = number | string

export const getGame = (id: Id, signal?: AbortSignal): Promise<ApiResult<GameRecord>> =>
  apiRequest('game', apiPath`public/${id}`, { auth: false, signal })

export const getAchievementStats = (id: Id, signal?: AbortSignal): Promise<ApiResult<AchievementStats>> =>
  apiRequest('game', apiPath`public/${id}/achievements/stats/`, { auth: false, signal })

export const getGameHeader = (id: Id): Promise<ApiResult<GameHeader>> =>
  apiRequest('game', apiPath`public/${id}/header/`)

export const getUserGame = (id: Id, signal?: AbortSignal): Promise<ApiResult<UserGameRecord>> =>
  apiRequest('game', apiPath`account/user-game/${id}/`, { headers: JSON_HEADERS, signal })

export const getAchievementsList = (gameId: Id, signal?: AbortSignal): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/${gameId}/achievements/`, { signal })

export const getCommentPreviews = (achievementId: Id, query: Query): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/achievement/${achievementId}/comments/`, { query })
