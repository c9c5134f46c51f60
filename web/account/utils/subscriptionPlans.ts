// The plans on sale: fixed content of the client, nothing is read from the
// backend. Prices are whole roubles and are sent exactly as listed here.

export type BillingPeriod = 'monthly' | 'yearly'
export type PlanKey = 'gold' | 'silver'

export interface SubscriptionPlan {
  idMonthly: number
  idYearly: number
  priceMonthly: number
  priceYearly: number
}

export const SUBSCRIPTION_PLANS: Readonly<Record<PlanKey, SubscriptionPlan>> = Object.freeze({
  gold: { idMonthly: 1, idYearly: 2, priceMonthly: 197, priceYearly: 1997 },
  silver: { idMonthly: 3, idYearly: 4, priceMonthly: 47, priceYearly: 497 },
})

// Gold for good, one payment; not tied to the billing toggle.
export const lifetimePlanId = 6
export const lifetimePrice = 2997

export const planPrice = (key: PlanKey, period: BillingPeriod): number =>
  (period === 'yearly' ? SUBSCRIPTION_PLANS[key].priceYearly : SUBSCRIPTION_PLANS[key].priceMonthly)

export const planTypeId = (key: PlanKey, period: BillingPeriod): number =>
  (period === 'yearly' ? SUBSCRIPTION_PLANS[key].idYearly : SUBSCRIPTION_PLANS[key].idMonthly)

// Halves go up; the prices are positive, so Math.round does exactly that.
export function yearlySavingPercent(key: PlanKey): number {
  const { priceMonthly, priceYearly } = SUBSCRIPTION_PLANS[key]
  return Math.round((1 - priceYearly / (priceMonthly * 12)) * 100)
}

/** What a month costs on the yearly plan, in whole roubles. */
export const monthlyEquivalent = (key: PlanKey): number => Math.round(SUBSCRIPTION_PLANS[key].priceYearly / 12)

/** Each word's first letter in upper case, the rest as typed: "ivan petrov" gives "Ivan Petrov". */
export const capitalizeWords = (text: string): string =>
  text.replace(/(^|\s)(\S)/gu, (_, space: string, letter: string) => space + letter.toUpperCase())

/** The name a heading greets: "" when there is none, so the heading starts without it. */
export function greetingName(...candidates: unknown[]): string {
  const name = candidates.find(c => typeof c === 'string' && c !== '') as string | undefined
  return name ? `${capitalizeWords(name)}, ` : ''
}
