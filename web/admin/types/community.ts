// The chat service's records as the moderator API lists them.
import type { AdminId } from './users'

export interface AdminFriendshipRow {
  id: AdminId
  from_user_id: AdminId
  from_user_nickname?: string | null
  to_user_id: AdminId
  to_user_nickname?: string | null
  status?: string | null
  message?: string | null
  updated_at?: string | null
}

export interface AdminChatParticipant {
  id: AdminId
  nickname?: string | null
}

export interface AdminChatThreadRow {
  id: AdminId
  thread_type?: string | null
  name?: string | null
  participants?: AdminChatParticipant[] | null
  messages_count?: number | null
  last_message_preview?: { sender_nickname?: string | null, timestamp?: string | null, content?: string | null } | null
  created_at?: string | null
}

export interface AdminChatMessageRow {
  id: AdminId
  sender_id: AdminId
  sender_nickname?: string | null
  timestamp?: string | null
  is_edited?: boolean
  message_type?: string | null
  attachments_count?: number | null
  content?: string | null
}
