// The game API's reads of the game pages. Public reads go without the token
// unless the reply depends on the player (header, list, comment previews).
import { apiPath, apiRequest, JSON_HEADERS, type ApiResult, type Query } from '#core/api'
import type { AchievementStats, GameHeader, GameRecord, UserGameRecord } from '../types/game'

export type Id = number | string

export const getGame = (id: Id): Promise<ApiResult<GameRecord>> =>
  apiRequest('game', apiPath`public/${id}`, { auth: false })

export const getAchievementStats = (id: Id): Promise<ApiResult<AchievementStats>> =>
  apiRequest('game', apiPath`public/${id}/achievements/stats/`, { auth: false })

export const getGameHeader = (id: Id): Promise<ApiResult<GameHeader>> =>
  apiRequest('game', apiPath`public/${id}/header/`)

export const getUserGame = (id: Id): Promise<ApiResult<UserGameRecord>> =>
  apiRequest('game', apiPath`account/user-game/${id}/`, { headers: JSON_HEADERS })

export const getAchievementsList = (gameId: Id): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/${gameId}/achievements/`)

export const getCommentPreviews = (achievementId: Id, query: Query): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/achievement/${achievementId}/comments/`, { query })
