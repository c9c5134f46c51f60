// The user page's rules: what its header says, the synchronisation marks and
// the stored Steam key, which is kept only as whether there is one.
import type { BadgeTone } from '../types/list'
import type { AdminUserConfigs, AdminUserDetail } from '../types/userDetail'
import { nonEmptyText } from '#core/utils/present'

// A mark is set when it holds a text that is not empty, or true.
const isSet = (mark: unknown): boolean => mark === true || nonEmptyText(mark)

const MARKS = [
  ['steam_error', 'Steam sync error', 'danger'],
  ['ps_error', 'PSN sync error', 'danger'],
  ['xbox_error', 'Xbox sync error', 'danger'],
  ['steam_key_error', 'Steam key error', 'warn'],
] as const

export function syncErrorBadges(configs: AdminUserConfigs): Array<{ label: string, tone: BadgeTone }> {
  return MARKS.filter(([key]) => isSet(configs[key])).map(([, label, tone]) => ({ label, tone }))
}

export type AccountRecord = Omit<AdminUserDetail, 'steam_key'> & { hasSteamKey: boolean }

/** The record as the page keeps it: the Steam key itself is dropped on arrival. */
export function accountRecord(reply: AdminUserDetail): AccountRecord {
  const { steam_key: key, ...rest } = reply
  return { ...rest, hasSteamKey: key !== undefined && key !== null && key !== '' && key !== false }
}

export const headerTitle = (account: AccountRecord | null): string =>
  account?.nickname ? `@${account.nickname}` : 'Юзер'

export const headerDescription = (account: AccountRecord | null, id: string): string =>
  account?.display_name || `ID ${id}`
