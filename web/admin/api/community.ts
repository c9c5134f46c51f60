// The moderator API's reads of one account and one chat thread. The id from
// the address goes in as one encoded segment; an id that cannot be one ("",
// ".", "..") sends nothing, and the page stands as after a failed read.
import { pathSegment } from '#core/api'
import { stamped, useAdminApi, type AdminResult } from './adminApi'
import type {
  AdminUserDetail, AdminUserGamesPage, AdminUserPayments, AdminUserTimeline,
} from '../operations/users/detailTypes'
import type { AdminChatThreadRow } from '../operations/community/types'

type Reply<T> = Promise<AdminResult<T>> | null

const read = <T>(segment: string | null, path: (segment: string) => string): Reply<T> =>
  segment === null ? null : useAdminApi<T>(stamped(path(segment)))

// The four reads of the user page, started together in this order.
export function readUserDetail(id: unknown) {
  const segment = pathSegment(id)
  return {
    account: read<AdminUserDetail>(segment, s => `users/${s}/`),
    games: read<AdminUserGamesPage>(segment, s => `users/${s}/games/?page_size=50`),
    timeline: read<AdminUserTimeline>(segment, s => `users/${s}/timeline/`),
    payments: read<AdminUserPayments>(segment, s => `users/${s}/payments/`),
  }
}

export const readChatThread = (id: unknown): Reply<AdminChatThreadRow> =>
  read<AdminChatThreadRow>(pathSegment(id), s => `chat/threads/${s}/`)

/** The messages list's endpoint for useAdminList; null for an id that is not one segment. */
export function chatMessagesPath(id: unknown): string | null {
  const segment = pathSegment(id)
  return segment === null ? null : `chat/threads/${segment}/messages/`
}
