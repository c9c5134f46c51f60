// How an account's subscription reads on cards: gold, silver or regular,
// decided by the subscription type id alone (the type's name is only shown).

export interface SubscriptionTier {
  gold: boolean
  silver: boolean
  regular: boolean
}

export type SubscriptionTierName = keyof SubscriptionTier

const GOLD_IDS: readonly unknown[] = [1, 2, 5, 6]
const SILVER_IDS: readonly unknown[] = [3, 4]

/** The tier's name, also used as its CSS class. Ids are compared as numbers: "1" is regular. */
export function subscriptionTierName(subscriptionId: unknown): SubscriptionTierName {
  if (GOLD_IDS.includes(subscriptionId)) return 'gold'
  if (SILVER_IDS.includes(subscriptionId)) return 'silver'
  return 'regular'
}

export function subscriptionTier(subscriptionId: unknown): SubscriptionTier {
  const name = subscriptionTierName(subscriptionId)
  return { gold: name === 'gold', silver: name === 'silver', regular: name === 'regular' }
}
