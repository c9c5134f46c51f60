// The library page's reads of the account API. A 401 from either ends the session.
import type { AccountUser } from '../../core/utils/account'
import { useApi } from '../../core/composables/useApi'
import type { UserGameRecord } from '../../games/types/game'

export type LibraryReply<T> = { ok: true, data: T } | { ok: false, message: string }

async function read<T>(path: string): Promise<LibraryReply<T>> {
  const { data, error } = await useApi<T>(path)
  return error.value ? { ok: false, message: error.value.message } : { ok: true, data: data.value as T }
}

export const getAccount = (): Promise<LibraryReply<AccountUser>> => read<AccountUser>('user/')

/** The whole library in the backend's order; the caller checks that it is a list. */
export const getUserGames = (): Promise<LibraryReply<UserGameRecord[] | unknown>> => read('user-games/')
