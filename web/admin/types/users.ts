// One account in the moderator API's `users/` list.
export type AdminId = string | number

export interface AdminUserRow {
  id: AdminId
  avatar?: string | null
  nickname?: string | null
  display_name?: string | null
  sso_user_id?: string | null
  phone_number?: string | null
  platforms?: string[] | null
  is_active?: boolean
  is_admin?: boolean
  has_subscription?: boolean
  last_login_at?: string | null
  last_sync_time?: string | null
  created_at?: string | null
}
