// The moderator API's reads of one account and one chat thread. The id from
// the address goes in as one encoded segment; an id that cannot be one ("",
// ".", "..") sends nothing, and the page stands as after a failed read.
import { pathSegment, type ApiResult, type Query } from '#core/api'
import { getStamped } from './adminApi'
import type { ListEndpoint } from './lists'
import type {
  AdminUserDetail, AdminUserGamesPage, AdminUserPayments, AdminUserTimeline,
} from '../types/userDetail'
import type { AdminChatMessageRow, AdminChatThreadRow } from '../types/community'

type Reply<T> = Promise<ApiResult<T>> | null

const get = <T>(segment: string | null, path: (segment: string) => string, query?: Query): Reply<T> =>
  segment === null ? null : getStamped<T>(path(segment), query)

// The four reads of the user page, started together in this order.
export function getUserDetail(id: unknown) {
  const segment = pathSegment(id)
  return {
    account: get<AdminUserDetail>(segment, s => `users/${s}/`),
    games: get<AdminUserGamesPage>(segment, s => `users/${s}/games/`, { page_size: 50 }),
    timeline: get<AdminUserTimeline>(segment, s => `users/${s}/timeline/`),
    payments: get<AdminUserPayments>(segment, s => `users/${s}/payments/`),
  }
}

export const getChatThread = (id: unknown): Reply<AdminChatThreadRow> =>
  get<AdminChatThreadRow>(pathSegment(id), s => `chat/threads/${s}/`)

/** The messages list's endpoint for useAdminList; null for an id that is not one segment. */
export function chatMessagesList(id: unknown): ListEndpoint<AdminChatMessageRow> | null {
  const segment = pathSegment(id)
  return segment === null ? null : `chat/threads/${segment}/messages/`
}
