// The waits API: which sibling projects the current visitor waits for. The
// backend tells visitors without an account apart by a cookie of its own, so
// every call carries the browser's credentials; the bearer token goes along
// when one is held.
import { apiPath, apiRequest, type ApiResult } from '#core/api'
import type { EcosystemWait, WaitMap } from '../types/ecosystem'

const options = { headers: { 'Content-Type': 'application/json' }, credentials: 'include' } as const

export const getWaits = (): Promise<ApiResult<WaitMap>> => apiRequest('ecosystem', 'waits/', options)

export const addWait = (slug: string): Promise<ApiResult<EcosystemWait>> =>
  apiRequest('ecosystem', apiPath`waits/${slug}/`, { ...options, method: 'POST' })

export const removeWait = (slug: string): Promise<ApiResult<EcosystemWait>> =>
  apiRequest('ecosystem', apiPath`waits/${slug}/`, { ...options, method: 'DELETE' })
