// The notification test console's rules: the form's start, the send guard,
// the preview line and the result's names and colours.
import type { ApiFailure } from '#core/api'
import { nonEmptyText } from '#core/utils/present'
import type { AudiencePreview, NotificationTestBody, NotificationTestMeta } from '../types/notificationTest'

// Beyond this many recipients a test is a mass mailing; the backend checks it again for "all".
export const RECIPIENT_LIMIT = 200

export const defaultForm = (): NotificationTestBody => ({
  type_code: 'friend_request_new',
  channels: ['in_app'],
  title: 'Тест уведомления',
  body: 'Это тестовая нотификация из админки.',
  audience: 'me',
  user_query: '',
  confirm_all_users: false,
})

/** The send body: the form's values as typed, in the backend's key order. */
export const sendBody = (form: NotificationTestBody): NotificationTestBody => ({
  type_code: form.type_code,
  channels: [...form.channels],
  title: form.title,
  body: form.body,
  audience: form.audience,
  user_query: form.user_query,
  confirm_all_users: form.confirm_all_users,
})

/** Ticking appends, so the channels go in the order they were ticked. */
export function tickChannel(channels: string[], code: string, on: boolean): string[] {
  if (!on) return channels.filter(c => c !== code)
  return channels.includes(code) ? channels : [...channels, code]
}

export const overLimit = (preview: AudiencePreview | null): boolean => Number(preview?.count ?? 0) > RECIPIENT_LIMIT

/** Whether "Отправить тест" is disabled; no message says why. */
export function sendBlocked(form: NotificationTestBody, sending: boolean, preview: AudiencePreview | null): boolean {
  return sending
    || !form.type_code
    || form.title.trim() === ''
    || form.channels.length === 0
    || (form.audience === 'specific' && form.user_query.trim() === '')
    || (form.audience === 'all' && !form.confirm_all_users)
    || overLimit(preview)
}

export interface TypeOption {
  value: string
  label: string
  disabled: boolean
}

export const typeOptions = (meta: NotificationTestMeta | null): TypeOption[] => (meta?.types ?? []).map(type => ({
  value: type.code,
  label: `${type.title ?? ''} (${type.code})${type.is_active === false ? ' — неактивен' : ''}`,
  disabled: type.is_active === false,
}))

/** What follows the bold count in the preview box. */
export function previewRest(preview: AudiencePreview): string {
  const count = Number(preview.count ?? 0)
  const users = preview.preview ?? []
  let text = ' юзер(ов). '
  if (count > 0) text += `Первые: ${users.map(u => u.nickname || `#${u.id}`).join(', ')}`
  if (count > users.length) text += ` … и ещё ${count - users.length}`
  return text
}

export function sendErrorText(failure: ApiFailure): string {
  const said = (failure.data as { error?: unknown } | undefined)?.error
  if (nonEmptyText(said)) return said
  return failure.userMessage || 'Не удалось отправить'
}

/** A per-channel card's head: the meta's label, else the code itself. */
export const channelLabel = (meta: NotificationTestMeta | null, code: string): string =>
  meta?.channels?.find(c => c.code === code)?.label || code

const STATUSES = new Set(['sent', 'skipped', 'failed', 'pending'])

/** The colour class of a delivery status; any other status gets the plain chip. */
export const statusClass = (status: unknown): string => `nt-status-${typeof status === 'string' && STATUSES.has(status) ? status : 'plain'}`

export const deliveryText = (delivery: { channel: string, status?: string | null, last_error?: string | null }): string =>
  `${delivery.channel}: ${delivery.status ?? ''}${delivery.last_error ? ` (${delivery.last_error})` : ''}`
