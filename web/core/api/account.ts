// The account API's requests of the core.
import type { AccountUser } from '../utils/account'
import { apiRequest, type ApiPath, type ApiResult, type Method } from './client'
import { JSON_HEADERS } from './headers'

// A request of a page: a 401 ends the session (useApi's rule).
export const accountRequest = <T>(path: string | ApiPath, method: Method = 'GET', body?: unknown): Promise<ApiResult<T>> =>
  apiRequest<T>('account', path, { method, body, headers: JSON_HEADERS, session: 'end-on-401' })

// The session check: a refusal is the caller's to judge, so it ends nothing.
// Its signal is the checked session's: a check is never asked again for another.
export const getAccountUser = (signal?: AbortSignal): Promise<ApiResult<AccountUser>> =>
  apiRequest<AccountUser>('account', 'user/', { headers: JSON_HEADERS, signal })
