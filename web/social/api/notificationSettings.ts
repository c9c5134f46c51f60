// The notifications API of the settings panel: channels with preferences, and
// the save of the whole preference list. Browser credentials go with each.
import { apiRequest, JSON_HEADERS, type ApiResult } from '#core/api'
import type { NotificationSettingsReply, PreferenceSaveItem } from '../types/notificationSettings'

const common = { headers: JSON_HEADERS, credentials: 'include' as const }

export const getNotificationSettings = (): Promise<ApiResult<NotificationSettingsReply | undefined>> =>
  apiRequest('notifications', 'settings/', common)

// A bare array, one item per preference in list order; the reply is the stored
// list. The JSON goes as a Blob: the browser takes a long text body in over a
// hundred milliseconds of the page's own thread, a Blob in a few.
//
// `keepalive`: the save outlives the page that sends it (a page load that
// follows does not cancel it), as far as the browser carries such a body: a
// few tens of kilobytes at most; a longer one goes as an ordinary request.
const KEEPALIVE_BODY_LIMIT = 60_000
export const sendNotificationPreferences = (items: PreferenceSaveItem[], { keepalive = false } = {}): Promise<ApiResult<unknown>> => {
  const body = new Blob([JSON.stringify(items)], { type: 'application/json' })
  return apiRequest('notifications', 'preferences/', {
    ...common, method: 'PATCH', body, keepalive: keepalive && body.size <= KEEPALIVE_BODY_LIMIT,
  })
}
