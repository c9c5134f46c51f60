// The library page's reads of the account API. A 401 from either ends the session.
import { apiRequest, type ApiResult } from '#core/api'
import type { AccountUser } from '#core/utils/account'
import type { UserGameRecord } from '#games'

const options = { headers: { 'Content-Type': 'application/json' }, session: 'end-on-401' } as const

export const getAccount = (): Promise<ApiResult<AccountUser>> => apiRequest<AccountUser>('account', 'user/', options)

/** The whole library in the backend's order; the caller checks that it is a list. */
export const getUserGames = (signal?: AbortSignal): Promise<ApiResult<UserGameRecord[] | unknown>> =>
  apiRequest('account', 'user-games/', { ...options, signal })
