// Rules of the payment exchange that need no page.
import { signInAddress } from '#core/utils/session/signIn'
import type { PaymentCheck, PaymentInitiation } from '../api/payment'

export const CONFIRMATION_PAGE = '/subscription/confirmation'
export const SIGN_IN_FOR_PLANS = signInAddress('/subscription')

export const PROFILE_LOADING_TEXT = 'Профиль ещё загружается, подожди секунду…'
export const INITIATION_FAILED_TEXT = 'Не удалось инициировать платёж. Попробуй позже.'

// The provider's page comes from the backend: only a web address is opened,
// never a script or another scheme. It goes on as the parsed address, the
// form the shell checks (a host in ASCII, no blank, no escaped host letter),
// not as the text that was parsed.
export function paymentPageUrl(reply: PaymentInitiation | undefined): string | null {
  if (!reply || reply.Success !== true || typeof reply.PaymentURL !== 'string' || reply.PaymentURL === '') return null
  try {
    const url = new URL(reply.PaymentURL)
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null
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

// A provider's page that the default browser did not get, kept for this
// window's confirmation page of that payment (a full page load away).
const UNOPENED_PAGE_KEY = 'nrvls_unopened_payment_page'

export function rememberUnopenedPage(paymentId: unknown, url: string, storage: Storage = sessionStorage): void {
  try {
    storage.setItem(UNOPENED_PAGE_KEY, JSON.stringify({ paymentId: paymentId === undefined || paymentId === null ? '' : String(paymentId), url }))
  } catch (reason) {
    console.error('Не удалось запомнить адрес страницы оплаты:', reason)
  }
}

/** The page to offer on the confirmation page of `paymentId`, or none; only a web address. */
export function unopenedPage(paymentId: string | undefined, storage: Storage = sessionStorage): string | null {
  try {
    const kept: unknown = JSON.parse(storage.getItem(UNOPENED_PAGE_KEY) ?? 'null')
    if (!kept || typeof kept !== 'object') return null
    const { paymentId: id, url } = kept as Record<string, unknown>
    if (id !== (paymentId ?? '')) return null
    return typeof url === 'string' ? paymentPageUrl({ Success: true, PaymentURL: url }) : null
  } catch {
    return null
  }
}

export type PaymentOutcome = 'waiting' | 'success' | 'failure'

// Waiting wins over Success: the backend may mark both while the provider settles.
export function paymentOutcome(reply: PaymentCheck): PaymentOutcome {
  if (reply.Waiting === true) return 'waiting'
  if (reply.Success === true) return 'success'
  return 'failure'
}
