// Rules of the payment exchange that need no page.
import { signInAddress } from '#core/utils/session/signIn'
import type { PaymentCheck, PaymentInitiation } from '../api/payment'

export const CONFIRMATION_PAGE = '/subscription/confirmation'
export const SIGN_IN_FOR_PLANS = signInAddress('/subscription')

export const PROFILE_LOADING_TEXT = 'Профиль ещё загружается, подожди секунду…'
export const INITIATION_FAILED_TEXT = 'Не удалось инициировать платёж. Попробуй позже.'

// The provider's page comes from the backend: only a web address is opened,
// never a script or another scheme.
export function paymentPageUrl(reply: PaymentInitiation | undefined): string | null {
  if (!reply || reply.Success !== true || typeof reply.PaymentURL !== 'string' || reply.PaymentURL === '') return null
  try {
    const url = new URL(reply.PaymentURL)
    return url.protocol === 'http:' || url.protocol === 'https:' ? reply.PaymentURL : null
  } catch {
    return null
  }
}

// The id travels encoded; the confirmation page reads it back decoded.
export function confirmationAddress(paymentId: unknown): string {
  const id = paymentId === undefined || paymentId === null ? '' : String(paymentId)
  return `${CONFIRMATION_PAGE}?paymentId=${encodeURIComponent(id)}`
}

/** The query's paymentId as the page shows and sends it; the first of repeated keys. */
export function paymentIdOf(value: unknown): string | undefined {
  const first = Array.isArray(value) ? value[0] : value
  return typeof first === 'string' ? first : undefined
}

export type PaymentOutcome = 'waiting' | 'success' | 'failure'

// Waiting wins over Success: the backend may mark both while the provider settles.
export function paymentOutcome(reply: PaymentCheck): PaymentOutcome {
  if (reply.Waiting === true) return 'waiting'
  if (reply.Success === true) return 'success'
  return 'failure'
}
