// The account API's payment exchange and referral list. initiate-payment/
// answers Success with a PaymentURL of the fixture's own payment page and a
// fresh PaymentId, unless POST /__control/payment {initiation} names another
// reply; check-payment/ answers the replies POST /__control/payment {checks: [...]}
// queued, one each, then {Waiting: true}; my-referals/ answers the rows of
// POST /__control/referrals {rows}. Failures: /__control/fail.
import { accountOfToken } from '../auth.mjs'
import { table } from './table.mjs'

const refused = [401, { detail: 'Учетные данные не были предоставлены.' }]

export function resetPayments(state) {
  state.payments = { initiation: null, checks: [], issued: 0 }
  state.referrals = []
}

export function paymentRoutes(state, origin) {
  resetPayments(state)
  const signedIn = req => accountOfToken(state, req.headers.authorization) !== null
  return {
    'POST /api/account/initiate-payment/': ({ req }) => {
      if (!signedIn(req)) return refused
      if (state.payments.initiation) return [200, state.payments.initiation]
      state.payments.issued += 1
      const id = `pay-${state.payments.issued}`
      return [200, { Success: true, PaymentURL: `${origin()}/__payment/page?id=${id}`, PaymentId: id }]
    },
    'POST /api/account/check-payment/': ({ req }) => {
      if (!signedIn(req)) return refused
      return [200, state.payments.checks.length ? state.payments.checks.shift() : { Waiting: true }]
    },
    'PATCH /api/account/my-referals/': ({ req }) => (signedIn(req) ? [200, state.referrals] : refused),
    // The provider's page stand-in.
    'GET /__payment/page': () => [200, '<!doctype html><html lang="ru"><head><meta charset="utf-8"><title>Оплата</title></head><body><h1>Оплата</h1></body></html>'],
    'POST /__control/payment': ({ body }) => {
      if (body && 'initiation' in body) state.payments.initiation = body.initiation
      if (Array.isArray(body?.checks)) state.payments.checks = [...body.checks]
      return [200, { ok: true }]
    },
    'POST /__control/referrals': ({ body }) => {
      state.referrals = body?.rows ?? []
      return [200, { ok: true }]
    },
  }
}

export const routes = (state, { origin }) => table(paymentRoutes(state, origin))
export const reset = resetPayments
