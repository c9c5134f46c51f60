import { describe, it, expect } from 'vitest'
import { subscriptionTier } from './account'

describe('subscriptionTier', () => {
  it.each([
    [1, 'gold'], [2, 'gold'], [5, 'gold'], [6, 'gold'], [3, 'silver'], [4, 'silver'], [7, 'regular'], [0, 'regular'],
  ] as const)('type %s is %s', (id, tier) => {
    expect(subscriptionTier({ id })).toBe(tier)
  })

  it.each([null, undefined, ''] as const)('no subscription (%j) is regular', (info) => {
    expect(subscriptionTier(info)).toBe('regular')
  })
})
