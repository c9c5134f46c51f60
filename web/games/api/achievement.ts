// The achievement page's requests: the achievement, its discussion and the
// player's writes to it. Every request declares JSON, reads included; a 401
// fails the request like any other status and leaves the sign-in alone.
import { apiPath, apiRequest, JSON_HEADERS, type ApiResult } from '#core/api'
import type { AchievementDetail } from '../utils/achievementPage'
import type { Id } from './game'

const json = { headers: JSON_HEADERS }

export const getAchievement = (achievementId: Id): Promise<ApiResult<AchievementDetail>> =>
  apiRequest('game', apiPath`public/achievement/${achievementId}/`, json)

export const getComments = (achievementId: Id): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/achievement/${achievementId}/comments/`, json)

export const sendComment = (achievementId: Id, body: Record<string, unknown>): Promise<ApiResult<{ id?: number }>> =>
  apiRequest('game', apiPath`public/achievement/${achievementId}/comments/`, { ...json, method: 'POST', body })

export const voteCommentType = (commentId: Id, body: { comment_type: string, vote_choice: string }): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/achievement/comment/${commentId}/type-vote/`, { ...json, method: 'POST', body })

export const withdrawCommentTypeVote = (commentId: Id, commentType: string): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/achievement/comment/${commentId}/type-vote/`, { ...json, method: 'DELETE', query: { comment_type: commentType } })

export const replyToComment = (commentId: Id, content: string): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/achievement/comment/${commentId}/reply/`, { ...json, method: 'POST', body: { content } })

export const deleteComment = (commentId: Id): Promise<ApiResult<unknown>> =>
  apiRequest('game', apiPath`public/achievement/comment/${commentId}/`, { ...json, method: 'DELETE' })
