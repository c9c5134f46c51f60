import { describe, expect, it } from 'vitest'
import { confirmationAddress, paymentIdOf, paymentOutcome, paymentPageUrl, rememberUnopenedPage, unopenedPage } from './payment'

describe('paymentPageUrl', () => {
  it.each([
    [{ Success: true, PaymentURL: 'https://pay.example/p?x=1' }, 'https://pay.example/p?x=1'],
    [{ Success: true, PaymentURL: 'http://127.0.0.1:9/page' }, 'http://127.0.0.1:9/page'],
    // What parses goes on parsed, as the shell admits it.
    [{ Success: true, PaymentURL: 'https://оплата.рф/p?id=1' }, 'https://xn--80aa5alfu.xn--p1ai/p?id=1'],
    [{ Success: true, PaymentURL: 'https://pay.example/a b' }, 'https://pay.example/a%20b'],
    [{ Success: true, PaymentURL: 'https://%65vil.example/p' }, 'https://evil.example/p'],
    [{ Success: true, PaymentURL: 'HTTPS://Pay.Example' }, 'https://pay.example/'],
  ])('opens a web address: %j', (reply, url) => {
    expect(paymentPageUrl(reply)).toBe(url)
  })

  it.each([
    ['an empty address', { Success: true, PaymentURL: '' }],
    ['no address', { Success: true }],
    ['Success false', { Success: false, PaymentURL: 'https://pay.example/p' }],
    ['no Success', { PaymentURL: 'https://pay.example/p' }],
    ['a script address', { Success: true, PaymentURL: 'javascript:alert(1)' }],
    ['a data address', { Success: true, PaymentURL: 'data:text/html,<p>x</p>' }],
    ['a relative address', { Success: true, PaymentURL: '/pay' }],
    ['not a text', { Success: true, PaymentURL: 7 as unknown as string }],
    ['no reply', undefined],
  ])('refuses %s', (_name, reply) => {
    expect(paymentPageUrl(reply)).toBeNull()
  })
})

describe('the confirmation address', () => {
  it.each([
    ['abc-123', '/subscription/confirmation?paymentId=abc-123'],
    [12345, '/subscription/confirmation?paymentId=12345'],
    ['a&b=c#d', '/subscription/confirmation?paymentId=a%26b%3Dc%23d'],
    [undefined, '/subscription/confirmation?paymentId='],
    [null, '/subscription/confirmation?paymentId='],
  ])('carries %j encoded', (id, address) => {
    expect(confirmationAddress(id)).toBe(address)
    // and the page reads back what was sent
    expect(new URL(address, 'http://x').searchParams.get('paymentId')).toBe(id === undefined || id === null ? '' : String(id))
  })

  it.each([['p-1', 'p-1'], [['p-1', 'p-2'], 'p-1'], [undefined, undefined], [null, undefined], [[null], undefined]])(
    'the query value %j reads %j', (value, id) => { expect(paymentIdOf(value)).toBe(id) })
})

describe('paymentOutcome', () => {
  it.each([
    [{ Waiting: true }, 'waiting'],
    [{ Waiting: true, Success: true }, 'waiting'],
    [{ Success: true }, 'success'],
    [{ Waiting: false, Success: true }, 'success'],
    [{ Success: false, Error: 'Отклонён' }, 'failure'],
    [{ error: 'x' }, 'failure'],
    [{}, 'failure'],
  ])('%j is %s', (reply, outcome) => {
    expect(paymentOutcome(reply)).toBe(outcome)
  })
})

describe('the provider\'s page kept when the browser did not get it', () => {
  it.each([
    ['another payment\'s', JSON.stringify({ paymentId: 'p2', url: 'https://pay.example/p' })],
    ['a script', JSON.stringify({ paymentId: 'p1', url: 'javascript:alert(1)' })],
    ['not text', JSON.stringify({ paymentId: 'p1', url: 7 })],
    ['broken', '{'],
    ['none', null],
  ])('%s: nothing is offered', (_name, stored) => {
    sessionStorage.clear()
    if (stored !== null) sessionStorage.setItem('nrvls_unopened_payment_page', stored)
    expect(unopenedPage('p1')).toBeNull()
  })

  it('offers the page of the payment it was kept for', () => {
    sessionStorage.clear()
    rememberUnopenedPage('p1', 'https://pay.example/p?id=1')
    expect(unopenedPage('p1')).toBe('https://pay.example/p?id=1')
  })
})
