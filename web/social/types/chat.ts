// Records of the chat service as the social pages read them. The service is
// loose about field names, so every reader treats each field as optional.
import type { ApiResultPlain } from '#core/api'

/** Ids come as numbers or texts; they are passed back to the service unchanged. */
export type ChatId = number | string

/**
 * Outcome of every chat client call: it never throws. The request client's
 * result in its plain view {data, status, ok}; a failure made on our side
 * (no answer, or one that is not JSON) carries an empty `data`, so the page
 * shows its own text.
 */
export type ChatApiResult<T = unknown> = ApiResultPlain<T>

/** Failure body of the chat service: `error` holds only the service's words. */
export interface ChatErrorBody {
  error?: string
}

export interface UserConfigsLevel {
  norvalis_level?: number | string | null
}

export interface Friend {
  friendship_id?: ChatId | null
  id?: ChatId | null
  friend_id?: ChatId | null
  friend_nickname?: string | null
  nickname?: string | null
  friend_avatar?: string | null
  friend_avatar_url?: string | null
  avatar?: string | null
  friend_avatar_path?: string | null
  avatar_url?: string | null
  norvalis_level?: number | string | null
  friend_norvalis_level?: number | string | null
  friend_info?: UserConfigsLevel | null
  user_configs?: UserConfigsLevel | null
  created_at?: string | null
  createdAt?: string | null
  is_public?: boolean | null
  /** Set by the friends store: the friendship's start as a label, or "". */
  friend_since_label?: string
  [field: string]: unknown
}

export interface UserCard {
  nickname?: string | null
  avatar_url?: string | null
  norvalis_level?: number | string | null
  user_configs?: UserConfigsLevel | null
}

export interface FriendRequest {
  id?: ChatId | null
  from_user?: ChatId | UserCard | null
  to_user?: ChatId | UserCard | null
  from_user_info?: UserCard | null
  to_user_info?: UserCard | null
  from_user_nickname?: string | null
  to_user_nickname?: string | null
  from_user_avatar?: string | null
  to_user_avatar?: string | null
  from_user_norvalis_level?: number | string | null
  to_user_norvalis_level?: number | string | null
  norvalis_level?: number | string | null
  message?: string | null
  created_at?: string | null
  updated_at?: string | null
  [field: string]: unknown
}

export type BlockDirection = 'outgoing' | 'incoming'

/** A row of the blocked list as the service sends it. */
export interface BlockedUserRow {
  id?: ChatId | null
  direction?: string | null
  user_id?: ChatId | null
  blocked_user_id?: ChatId | null
  to_user?: ChatId | null
  from_user?: ChatId | null
  nickname?: string | null
  blocked_user_nickname?: string | null
  to_user_info?: UserCard | null
  from_user_info?: UserCard | null
  avatar?: string | null
  blocked_user_avatar?: string | null
  norvalis_level?: number | string | null
  blocked_user_norvalis_level?: number | string | null
  user_configs?: UserConfigsLevel | null
  created_at?: string | null
  updated_at?: string | null
  [field: string]: unknown
}

/** The only form of a block the pages see. */
export interface BlockedUser {
  id: ChatId | null
  userId: ChatId | null
  nickname: string
  avatar: string | null
  direction: string
  blockedByMe: boolean
  createdAt: string | null
  updatedAt: string | null
  norvalisLevel: number
  norvalis_level: number
}

export interface ChatParticipant {
  id?: ChatId | null
  user_id?: ChatId | null
  participant_id?: ChatId | null
  user?: ChatId | null
  nickname?: string | null
  username?: string | null
  avatar_url?: string | null
  avatar?: string | null
  [field: string]: unknown
}

export type ChatMessageType = 'TEXT' | 'IMAGE' | 'GIF' | 'SYSTEM'

export interface ChatMedia {
  id?: ChatId | null
  media_id?: ChatId | null
  uuid?: string | null
  pk?: ChatId | null
  media_type?: string | null
  type?: string | null
  original_name?: string | null
  name?: string | null
  mime_type?: string | null
  content_type?: string | null
  size?: number | null
  status?: string | null
  state?: string | null
  secure_url?: string | null
  url?: string | null
  path?: string | null
  thread_id?: ChatId | null
  thread?: ChatId | null
  [field: string]: unknown
}

export interface ChatMessage {
  id?: ChatId | null
  thread?: ChatId | null
  sender?: ChatId | null
  sender_id?: ChatId | null
  senderId?: ChatId | null
  sender_info?: { id?: ChatId | null, nickname?: string | null, avatar_url?: string | null, avatar?: string | null } | null
  sender_nickname?: string | null
  sender_avatar?: string | null
  content?: string | null
  message_type?: ChatMessageType | string | null
  timestamp?: string | null
  created_at?: string | null
  is_edited?: boolean | null
  is_read?: boolean | null
  is_read_by_me?: boolean | null
  attachments?: ChatMedia[] | null
  media?: ChatMedia[] | null
  [field: string]: unknown
}

export type ThreadType = 'DIRECT' | 'GROUP'

export interface ChatThread {
  id: ChatId
  thread_type?: ThreadType | string | null
  name?: string | null
  avatar_url?: string | null
  avatar?: string | null
  participants?: ChatId[] | null
  participant_ids?: ChatId[] | null
  participants_info?: ChatParticipant[] | null
  unread_count?: unknown
  last_message?: ChatMessage | null
  last_message_at?: string | null
  updated_at?: string | null
  [field: string]: unknown
}

export interface CreateThreadPayload {
  thread_type: ThreadType
  participant_ids?: ChatId[]
  name?: string
}

export interface SendMessagePayload {
  thread_id: ChatId
  content: string
  attachments: ChatId[]
}

export interface FriendRequestsReply {
  incoming?: FriendRequest[]
  outgoing?: FriendRequest[]
}

export interface UploadReply {
  media?: ChatMedia
}

/** Outcome of a write action of the friends store. */
export interface SocialActionResult<T = unknown> {
  success: boolean
  data?: T
  error?: string
}

export type RelationshipStatus =
  | 'FRIEND'
  | 'PENDING_SENT'
  | 'PENDING_RECEIVED'
  | 'BLOCKED_BY_ME'
  | 'BLOCKED_BY_THEM'
  | 'NONE'
