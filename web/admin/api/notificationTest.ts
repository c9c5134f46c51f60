// The notification test console's three requests. The send is a write, so it
// is never repeated on its own.
import { stamped, useAdminApi, type AdminResult } from './adminApi'
import type {
  AudiencePreview, AudienceQuery, NotificationTestBody, NotificationTestMeta, NotificationTestResult,
} from '../operations/notifications/types'

export const readNotificationTestMeta = (): Promise<AdminResult<NotificationTestMeta>> =>
  useAdminApi(stamped('notifications-test/meta/'))

export const previewAudience = (query: AudienceQuery): Promise<AdminResult<AudiencePreview>> =>
  useAdminApi('notifications-test/audience-preview/', 'POST', query)

export const sendNotificationTest = (body: NotificationTestBody): Promise<AdminResult<NotificationTestResult>> =>
  useAdminApi('notifications-test/send/', 'POST', body)
