// The finance and referral records as the moderator API sends them. Money is
// roubles as sent (a number, or a decimal as text), never scaled.
import type { AdminId } from './users'

export type Money = number | string | null | undefined

export interface AdminPaymentRow {
  id: AdminId
  user_id: AdminId
  user_nickname?: string | null
  amount?: Money
  status?: string | null
  subscription_name?: string | null
  payment_id?: string | null
  rebill_id?: string | null
  timestamp?: string | null
}

export interface AdminSubscriptionRow {
  id: AdminId
  user_id: AdminId
  user_nickname?: string | null
  subscription_name?: string | null
  subscription_price?: Money
  start_date?: string | null
  end_date?: string | null
  is_active?: boolean | null
}

export interface AdminSubscriptionType {
  id: AdminId
  name?: string | null
  price?: Money
  // Printed after "за " as it comes.
  duration?: unknown
  active_subscriptions?: number | null
}

export interface AdminAffiliateRow {
  id: AdminId
  user_id: AdminId
  user_nickname?: string | null
  card?: string | null
  personal_discount?: number | string | null
  referrals_count?: number | null
  personal_withdraw?: Money
  total_withdraw?: Money
  total_payouts?: number | null
}

// Without `id` there is no record yet.
export interface NorvalisConfig {
  id?: AdminId
  global_affiliate_percent?: number | string | null
  global_affiliate_discount?: number | string | null
}
