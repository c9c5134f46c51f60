// The finance pages' status filters and badges.
import { readList } from '#core/utils/records'
import type { BadgeTone } from '../types/list'
import type { AdminSubscriptionType, NorvalisConfig } from '../types/finance'

export const PAYMENT_STATUS_OPTIONS = [
  { label: 'Любой статус', value: '' },
  ...['confirmed', 'pending', 'failed', 'rejected'].map(code => ({ label: code, value: code })),
]

export const SUBSCRIPTION_STATUS_OPTIONS = [
  { label: 'Все', value: '' },
  { label: 'Активные', value: 'active' },
  { label: 'Неактивные', value: 'inactive' },
]

// Only a confirmed payment is good news and only a pending one may still
// become one; any other code, known or not, is a failure.
export function paymentTone(status: unknown): BadgeTone {
  if (status === 'confirmed') return 'success'
  if (status === 'pending') return 'warn'
  return 'danger'
}

export const subscriptionBadge = (active: unknown): { text: string, tone: BadgeTone } =>
  (active === true ? { text: 'active', tone: 'success' } : { text: 'inactive', tone: 'muted' })

/** A reply that is not a list holds no tariffs. */
export const tariffList = (reply: unknown): AdminSubscriptionType[] => readList<AdminSubscriptionType>(reply)

export const hasConfig = (reply: NorvalisConfig | null): boolean =>
  reply !== null && typeof reply === 'object' && reply.id !== undefined && reply.id !== null

// A rate exactly as sent, never in the locale's form: 12.5 reads "12.5%".
export const rate = (value: unknown): string => `${value === undefined || value === null ? '' : String(value)}%`
