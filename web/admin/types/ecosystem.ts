// The side projects' wait-lists as the moderator API sends them.
import type { AdminId } from './users'

export interface ProjectWaitCount {
  project_slug: string
  total?: number | null
  users?: number | null
  anon?: number | null
}

export interface ProjectWaitSummary {
  slugs?: ProjectWaitCount[] | null
}

export interface ProjectWaitRow {
  id: AdminId
  project_slug?: string | null
  // Empty for an anonymous visitor, who is known by the cookie alone.
  user_id?: AdminId | null
  user_nickname?: string | null
  cookie_id?: string | null
  created_at?: string | null
}

export type VisitorKind = '' | 'users' | 'anon'
