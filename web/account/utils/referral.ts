// The invitation link and the referral table's cells.
import { readList } from '#core/utils/records'
import type { ReferralRow } from '../api/referrals'

// The nickname is one query value: encoded, so "a&b" or "a#b" reaches the
// landing page whole, where it becomes the kept referral code.
export const invitationLink = (frontUrl: string, nickname: string): string =>
  `${frontUrl}/welcome?ref=${encodeURIComponent(nickname)}`

export const yesNo = (flag: unknown): 'Да' | 'Нет' => (flag === true ? 'Да' : 'Нет')

export const subscriptionCell = (row: ReferralRow): string =>
  (typeof row.current_subscription === 'string' && row.current_subscription !== '' ? row.current_subscription : 'Бесплатная')

/** Rows as received; anything but a list gives none. */
export const referralRows = (reply: unknown): ReferralRow[] =>
  readList<ReferralRow>(reply)
