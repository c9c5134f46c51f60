// The players this account brought in. The backend spells the path with one r
// and answers a PATCH without a body.
import { apiRequest, JSON_HEADERS, type ApiResult } from '#core/api'

export interface ReferralRow {
  nickname?: string
  is_activated?: boolean
  // Has linked a game platform.
  has_account?: boolean
  registration_date?: string
  current_subscription?: string | null
  // Roubles, shown as sent.
  total_spent?: number | string
}

export const getReferrals = (): Promise<ApiResult<ReferralRow[] | unknown>> =>
  apiRequest('account', 'my-referals/', { method: 'PATCH', headers: JSON_HEADERS, session: 'end-on-401' })
