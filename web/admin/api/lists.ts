// The moderator API's paged lists, each with the row it answers, and the one
// read of a page of them. A list's endpoint is its path under the admin root.
import { type ApiResult, type Query } from '#core/api'
import { useAdminApi } from './adminApi'
import type { AdminChatThreadRow, AdminFriendshipRow } from '../operations/community/types'
import type { ProjectWaitRow } from '../operations/ecosystem/types'
import type { AdminAffiliateRow, AdminPaymentRow, AdminSubscriptionRow } from '../operations/finance/types'
import type { ParseRecord } from '../operations/parsing/types'
import type { AdminUserRow } from '../operations/users/types'
import type { AdminAchievementRow, AdminCommentRow, AdminGamePlatformRow } from '../catalogue/content/types'
import type { AdminGameRow } from '../catalogue/games/types'
import type { TaxonomyRow } from '../catalogue/taxonomy/types'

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
