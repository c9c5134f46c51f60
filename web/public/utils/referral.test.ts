import { afterEach, describe, expect, it, vi } from 'vitest'
import { referralFromQuery, signInTarget, storeReferral } from './referral'

describe('referral code of the query', () => {
  it.each([
    [' abc ', 'abc'],
    ['a b&c', 'a b&c'],
    ['\tник\n', 'ник'],
    ['', null],
    ['   ', null],
    [null, null], // ?ref without a value
    [['a', 'b'], null], // given twice
    [undefined, null],
  ])('%j gives %j', (value, code) => {
    expect(referralFromQuery(value)).toBe(code)
  })
})

describe('sign-in target', () => {
  it.each([
    ['abc', '/account/auth?ref=abc'],
    ['a b&c', '/account/auth?ref=a%20b%26c'],
    ['игрок/1', '/account/auth?ref=%D0%B8%D0%B3%D1%80%D0%BE%D0%BA%2F1'],
    [null, '/account/auth'],
  ])('%j leads to %s', (code, target) => {
    expect(signInTarget(code)).toBe(target)
  })
})

describe('storing the code', () => {
  afterEach(() => { vi.restoreAllMocks(); localStorage.clear() })

  it('replaces what was stored', () => {
    localStorage.setItem('nrvls_referral', 'first')
    storeReferral('second')
    expect(localStorage.getItem('nrvls_referral')).toBe('second')
  })

  it('a refused write is ignored', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new DOMException('full', 'QuotaExceededError') })
    expect(() => storeReferral('x')).not.toThrow()
  })
})
