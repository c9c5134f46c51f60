// The notification test console's three requests. The send is a write, so it
// is never repeated on its own.
import type { ApiResult } from '#core/api'
import { getStamped, useAdminApi } from './adminApi'
import type {
  AudiencePreview, AudienceQuery, NotificationTestBody, NotificationTestMeta, NotificationTestResult,
} from '../types/notificationTest'

export const getNotificationTestMeta = (): Promise<ApiResult<NotificationTestMeta>> =>
  getStamped('notifications-test/meta/')

export const previewAudience = (query: AudienceQuery): Promise<ApiResult<AudiencePreview>> =>
  useAdminApi('notifications-test/audience-preview/', { method: 'POST', body: query })

export const sendNotificationTest = (body: NotificationTestBody): Promise<ApiResult<NotificationTestResult>> =>
  useAdminApi('notifications-test/send/', { method: 'POST', body })
