// How the page reads the replies of its writes.
import type { ApiResult } from '#core/api'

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
export function successOutcome(result: ApiResult<unknown>): Outcome {
  if (!result.ok) return { ok: false, reason: reasonOf(result.data) }
  const body = result.data as { success?: unknown } | undefined
  return { ok: body?.success === true, reason: reasonOf(body) }
}

/**
 * The achievement save: a failed request, or a reply that says `success` false
 * or carries an error text, is a failure.
 */
export function editOutcome(result: ApiResult<unknown>): Outcome {
  if (!result.ok) return { ok: false, reason: reasonOf(result.data) }
  const body = result.data as { success?: unknown, error?: unknown } | undefined
  return { ok: body?.success !== false && !body?.error, reason: reasonOf(body) }
}
