// Social-graph endpoints of the chat service. Only the friends store calls
// these; pages go through the store so its lists stay in step.
import type {
  BlockedUserRow, ChatApiResult, ChatErrorBody, ChatId, Friend, FriendRequest, FriendRequestsReply,
} from '../types/chat'
import { chatRequest, idSegment } from './chatRequest'

type Reply<T> = Promise<ChatApiResult<T | ChatErrorBody>>

export const getFriends = (): Reply<Friend[]> => chatRequest('friends/')

export const getFriendRequests = (): Reply<FriendRequestsReply> => chatRequest('friends/requests/')

export const sendFriendRequest = (toUserId: ChatId, message = ''): Reply<FriendRequest> =>
  chatRequest('friends/send/', 'POST', { to_user_id: toUserId, message: message ?? '' })

export const acceptFriendRequest = (requestId: ChatId): Reply<unknown> =>
  chatRequest(`friends/accept/${idSegment(requestId)}/`, 'PATCH')

export const rejectFriendRequest = (requestId: ChatId): Reply<unknown> =>
  chatRequest(`friends/reject/${idSegment(requestId)}/`, 'PATCH')

export const removeFriendship = (friendshipId: ChatId): Reply<unknown> =>
  chatRequest(`friends/remove/${idSegment(friendshipId)}/`, 'DELETE')

export const blockUserById = (userId: ChatId): Reply<unknown> =>
  chatRequest(`friends/block/${idSegment(userId)}/`, 'POST')

export const unblockUserById = (userId: ChatId): Reply<unknown> =>
  chatRequest(`friends/unblock/${idSegment(userId)}/`, 'DELETE')

export const getBlockedUsers = (): Reply<BlockedUserRow[]> => chatRequest('friends/blocked/')
