import { describe, expect, it } from 'vitest'
import { subscriptionTier, subscriptionTierName } from './subscriptionTier'

describe('subscription tier', () => {
  it.each([
    [1, 'gold'], [2, 'gold'], [5, 'gold'], [6, 'gold'],
    [3, 'silver'], [4, 'silver'],
    [7, 'regular'], [0, 'regular'], ['1', 'regular'], ['3', 'regular'],
    [null, 'regular'], [undefined, 'regular'],
  ])('id %j is %s', (id, name) => {
    expect(subscriptionTierName(id)).toBe(name)
    const flags = subscriptionTier(id)
    expect(flags).toEqual({ gold: name === 'gold', silver: name === 'silver', regular: name === 'regular' })
  })
})
