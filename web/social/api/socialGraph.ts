// Social-graph endpoints of the chat service. Only the friends store calls
// these; pages go through the store so its lists stay in step.
import type {
  BlockedUserRow, ChatApiResult, ChatErrorBody, ChatId, Friend, FriendRequest, FriendRequestsReply,
} from '../types/chat'
import { apiPath } from '#core/api'
import { chatRequest } from './chatRequest'

type Reply<T> = Promise<ChatApiResult<T | ChatErrorBody>>

export const getFriends = (): Reply<Friend[]> => chatRequest('friends/')

export const getFriendRequests = (): Reply<FriendRequestsReply> => chatRequest('friends/requests/')

export const sendFriendRequest = (toUserId: ChatId, message = ''): Reply<FriendRequest> =>
  chatRequest('friends/send/', 'POST', { to_user_id: toUserId, message: message ?? '' })

export const acceptFriendRequest = (requestId: ChatId): Reply<unknown> =>
  chatRequest(apiPath`friends/accept/${requestId}/`, 'PATCH')

export const rejectFriendRequest = (requestId: ChatId): Reply<unknown> =>
  chatRequest(apiPath`friends/reject/${requestId}/`, 'PATCH')

export const removeFriendship = (friendshipId: ChatId): Reply<unknown> =>
  chatRequest(apiPath`friends/remove/${friendshipId}/`, 'DELETE')

export const blockUserById = (userId: ChatId): Reply<unknown> =>
  chatRequest(apiPath`friends/block/${userId}/`, 'POST')

export const unblockUserById = (userId: ChatId): Reply<unknown> =>
  chatRequest(apiPath`friends/unblock/${userId}/`, 'DELETE')

export const getBlockedUsers = (): Reply<BlockedUserRow[]> => chatRequest('friends/blocked/')
