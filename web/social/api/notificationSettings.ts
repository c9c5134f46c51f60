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
export const sendNotificationPreferences = (items: PreferenceSaveItem[]): Promise<ApiResult<unknown>> =>
  apiRequest('notifications', 'preferences/', {
    ...common, method: 'PATCH', body: new Blob([JSON.stringify(items)], { type: 'application/json' }),
  })
