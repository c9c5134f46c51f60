// How the page reads the replies of its writes.
import type { AdminResult } from '../../api/adminApi'

export const SAVE_FAILED = 'Не удалось сохранить'

export interface Outcome {
  ok: boolean
  // The backend's reason, when it gave one as text.
  reason: string
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '')

const reasonOf = (body: unknown): string =>
  body && typeof body === 'object' ? textOf((body as { error?: unknown }).error) : ''

/** A reply that counts only when it says `success` true (the check, the re-link and the other saves). */
export function successOutcome(result: AdminResult<unknown>): Outcome {
  if (result.error.value) return { ok: false, reason: reasonOf(result.error.value.data) }
  const body = result.data.value as { success?: unknown } | null
  return { ok: body?.success === true, reason: reasonOf(body) }
}

/**
 * The achievement save: a failed request, or a reply that says `success` false
 * or carries an error text, is a failure.
 */
export function editOutcome(result: AdminResult<unknown>): Outcome {
  if (result.error.value) return { ok: false, reason: reasonOf(result.error.value.data) }
  const body = result.data.value as { success?: unknown, error?: unknown } | null
  return { ok: body?.success !== false && !body?.error, reason: reasonOf(body) }
}
