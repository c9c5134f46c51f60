// The notifications API: the inbox and the device records (this installation's,
// a browser's push subscription).
import { apiPath, apiRequest, type ApiResult } from './client'
import { JSON_HEADERS } from './headers'

export interface InboxReply {
  count?: unknown
  results?: unknown
  page?: unknown
  page_size?: unknown
}

const common = { headers: JSON_HEADERS, credentials: 'include' as const }

export const getInbox = (query: Record<string, number>, signal?: AbortSignal): Promise<ApiResult<InboxReply>> =>
  apiRequest('notifications', 'inbox/', { ...common, query, signal })

export const markInboxRead = (id: number | string): Promise<ApiResult<unknown>> =>
  apiRequest('notifications', apiPath`inbox/${id}/read/`, { ...common, method: 'POST' })

export const markInboxAllRead = (): Promise<ApiResult<{ updated?: unknown }>> =>
  apiRequest('notifications', 'inbox/read-all/', { ...common, method: 'POST' })

export interface DeviceRegistration {
  provider: string
  token: string
  platform: string
  device_label: string
}

export const registerDevice = (device: DeviceRegistration): Promise<ApiResult<unknown>> =>
  apiRequest('notifications', 'devices/register/', { ...common, method: 'POST', body: device })

// Sent as a session ends (a sign-out's last word): its answer, only logged,
// still comes once the session is over.
export const unregisterDevice = (device: Pick<DeviceRegistration, 'provider' | 'token'>): Promise<ApiResult<unknown>> =>
  apiRequest('notifications', 'devices/unregister/', { ...common, method: 'POST', body: device, outlivesSession: true })
