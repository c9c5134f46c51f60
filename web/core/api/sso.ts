// The single sign-on exchange: sent without the bearer token.
import { apiRequest, type ApiResult } from './client'
import { JSON_HEADERS } from './headers'

export const getSignInUrl = (ref: string | undefined): Promise<ApiResult<{ authorize_url?: unknown }>> =>
  apiRequest('sso', 'login/', { auth: false, query: ref ? { ref } : undefined })

export const exchangeSsoCode = (code: string, state: string): Promise<ApiResult<{ access_token?: unknown }>> =>
  apiRequest('sso', 'callback/', { method: 'POST', auth: false, headers: JSON_HEADERS, body: { code, state } })
