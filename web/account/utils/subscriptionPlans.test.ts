import { describe, expect, it } from 'vitest'
import { greetingName, monthlyEquivalent, planPrice, planTypeId, yearlySavingPercent } from './subscriptionPlans'

describe('the plans on sale', () => {
  it.each([
    ['gold', 'yearly', 1997, 2], ['gold', 'monthly', 197, 1],
    ['silver', 'yearly', 497, 4], ['silver', 'monthly', 47, 3],
  ] as const)('%s %s costs %i and is type %i', (key, period, price, id) => {
    expect([planPrice(key, period), planTypeId(key, period)]).toEqual([price, id])
  })

  it('rounds the yearly saving and the monthly equivalent to whole numbers', () => {
    // gold 15.52 % and 166.42 ₽, silver 11.88 % and 41.42 ₽
    expect([yearlySavingPercent('gold'), monthlyEquivalent('gold')]).toEqual([16, 166])
    expect([yearlySavingPercent('silver'), monthlyEquivalent('silver')]).toEqual([12, 41])
  })
})

describe('greetingName', () => {
  it.each([
    [['ivan petrov'], 'Ivan Petrov, '],
    [['ivan'], 'Ivan, '],
    [['иван  петров'], 'Иван  Петров, '],
    [['iVAN'], 'IVAN, '],
    [['', 'ivan'], 'Ivan, '],
    [[undefined, 'maria'], 'Maria, '],
    [['nick', 'name'], 'Nick, '],
    [[undefined, undefined], ''],
    [['', ''], ''],
    [[42], ''],
  ])('%j greets %j', (candidates, greeting) => {
    expect(greetingName(...candidates)).toBe(greeting)
  })
})
