// The moderator API's paged lists, each with the row it answers, and the one
// read of a page of them. A list's endpoint is its path under the admin root.
import { type ApiResult, type Query } from '#core/api'
import { useAdminApi } from './adminApi'
import type { AdminChatThreadRow, AdminFriendshipRow } from '../types/community'
import type { ProjectWaitRow } from '../types/ecosystem'
import type { AdminAffiliateRow, AdminPaymentRow, AdminSubscriptionRow } from '../types/finance'
import type { ParseRecord } from '../types/parsing'
import type { AdminUserRow } from '../types/users'
import type { AdminAchievementRow, AdminCommentRow, AdminGamePlatformRow } from '../types/content'
import type { AdminGameRow } from '../types/games'
import type { TaxonomyRow } from '../types/taxonomy'

// A list's path, marked with the row its reply holds.
export type ListEndpoint<Row> = string & { readonly row?: Row }
const list = <Row>(path: string): ListEndpoint<Row> => path

export const usersList = list<AdminUserRow>('users/')
export const affiliatesList = list<AdminAffiliateRow>('affiliates/')
export const gamesList = list<AdminGameRow>('games/')
export const achievementsList = list<AdminAchievementRow>('achievements-list/')
export const commentsList = list<AdminCommentRow>('achievement-comments/')
export const gamePlatformsList = list<AdminGamePlatformRow>('game-platforms/')
export const subscriptionsList = list<AdminSubscriptionRow>('subscriptions/')
export const paymentsList = list<AdminPaymentRow>('payments/')
export const chatThreadsList = list<AdminChatThreadRow>('chat/threads/')
export const friendshipsList = list<AdminFriendshipRow>('friendships/')
export const waitsList = list<ProjectWaitRow>('ecosystem/waits/')
export const parseRecordsList = (sourceKey: string) => list<ParseRecord>(`parse/${sourceKey}/`)

export const taxonomyLists = {
  genres: list<TaxonomyRow>('genres/'),
  themes: list<TaxonomyRow>('themes/'),
  visualStyles: list<TaxonomyRow>('visual-styles/'),
  perspectives: list<TaxonomyRow>('perspectives/'),
  keywords: list<TaxonomyRow>('keywords/'),
  franchises: list<TaxonomyRow>('franchises/'),
  series: list<TaxonomyRow>('game-series/'),
  engines: list<TaxonomyRow>('engines/'),
  developers: list<TaxonomyRow>('developers/'),
} as const

export const getListPage = (endpoint: string, query: Query): Promise<ApiResult<unknown>> =>
  useAdminApi(endpoint, { query })
