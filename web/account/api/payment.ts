// The payment exchange of the account API: the backend creates the payment
// with the provider and later tells its state; the client never talks to the
// provider itself.
import { apiRequest, JSON_HEADERS, type ApiResult } from '#core/api'

export interface PaymentInitiationBody {
  user_id: number | string
  // Whole roubles, as the plan lists them.
  amount: number
  subscription_id: number
}

export interface PaymentInitiation {
  Success?: boolean
  PaymentURL?: string
  PaymentId?: unknown
}

export interface PaymentCheck {
  Waiting?: boolean
  Success?: boolean
  // A detail of a failure; never shown.
  Error?: unknown
  error?: unknown
}

// A 401 here is a failed payment start like any other and leaves the session
// alone: the player may still be reading the plans.
export const startPayment = (body: PaymentInitiationBody): Promise<ApiResult<PaymentInitiation>> =>
  apiRequest<PaymentInitiation>('account', 'initiate-payment/', { method: 'POST', body, session: 'keep' })

// Without an id the body is the empty object the backend answers with a failure.
export const getPaymentState = (paymentId: string | undefined): Promise<ApiResult<PaymentCheck>> =>
  apiRequest<PaymentCheck>('account', 'check-payment/', { method: 'POST', body: { paymentId }, headers: JSON_HEADERS, session: 'end-on-401' })
