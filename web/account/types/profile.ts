// The profile page's working copy of the account and the replies of the
// platform-linking calls.
import type { SubscriptionInfo } from '#core/utils/account'

// Every field is a text, empty when the account has no value; the
// subscription is the account's record itself.
export interface ProfileForm {
  steam_id: string
  steam_img: string
  steam_error: string
  steam_key: string
  steam_key_error: string
  xbox_id: string
  xbox_img: string
  xbox_error: string
  ps_id: string
  ps_img: string
  ps_error: string
  nickname: string
  subscription_info: SubscriptionInfo | ''
  // Roubles (the account holds kopecks), empty for none.
  total_spent_amount: string
}

export type ProfileTabKey = 'platforms' | 'notifications' | 'payments' | 'referral'

// The reply of the linking, key and access calls.
export interface ActionResult {
  success?: boolean
  error?: unknown
  data?: unknown
}

export interface SteamAvatar {
  avatar_url?: string
}

export interface XboxLookup {
  avatar?: string
  xbox_otp?: string | number
}

export interface PsnAvatar {
  size?: string
  url?: string
}

export interface PsnLookup {
  profile?: { avatars?: PsnAvatar[] }
  psn_otp?: string | number
}
