import { describe, expect, it } from 'vitest'
import { hasConfig, paymentTone, rate, subscriptionBadge, tariffList } from './financeCodes'

describe('the finance display rules', () => {
  it.each([['confirmed', 'success'], ['pending', 'warn'], ['failed', 'danger'], ['rejected', 'danger'], ['refunded', 'danger'], [undefined, 'danger']])(
    'a payment "%s" is %s', (status, tone) => { expect(paymentTone(status)).toBe(tone) })

  it.each([[true, 'active', 'success'], [false, 'inactive', 'muted'], [undefined, 'inactive', 'muted'], ['true', 'inactive', 'muted']])(
    'is_active %s reads %s', (active, text, tone) => { expect(subscriptionBadge(active)).toEqual({ text, tone }) })

  it.each([[12.5, '12.5%'], [10, '10%'], ['7.50', '7.50%'], [0, '0%'], [undefined, '%'], [null, '%']])(
    'a rate %s reads %s', (value, text) => { expect(rate(value)).toBe(text) })

  it.each([[{}, false], [{ global_affiliate_percent: 5 }, false], [{ id: null }, false], [{ id: 1 }, true], [null, false]])(
    'a configuration reply %j is a record: %s', (reply, yes) => { expect(hasConfig(reply as never)).toBe(yes) })

  it('tariffs come from an array alone', () => {
    expect(tariffList([{ id: 1 }])).toEqual([{ id: 1 }])
    expect([tariffList({ results: [{ id: 1 }] }), tariffList(null)]).toEqual([[], []])
  })
})
