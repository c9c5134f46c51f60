import { describe, expect, it } from 'vitest'
import type { AccountUser } from '#core/utils/account'
import { emptyProfileForm, profileFormFrom, roubles, tabOfQuery } from './profileForm'

describe('the profile form from the account', () => {
  it('copies every field, the key error from the configs', () => {
    const account = {
      nickname: 'player', steam_id: '7656', steam_img: '/s.png', steam_error: 'hidden', steam_key: 'K1',
      xbox_id: 'tag', xbox_img: 'https://x/p.png', xbox_error: 'x', ps_id: 'psn', ps_img: '/p.png', ps_error: '',
      subscription_info: { id: 3, subscription_type: 'Серебро', end_date: '2027-01-01' }, total_spent_amount: 12345,
      user_configs: { steam_key_error: 'bad key' },
    } as AccountUser
    expect(profileFormFrom(account)).toEqual({
      steam_id: '7656', steam_img: '/s.png', steam_error: 'hidden', steam_key: 'K1', steam_key_error: 'bad key',
      xbox_id: 'tag', xbox_img: 'https://x/p.png', xbox_error: 'x', ps_id: 'psn', ps_img: '/p.png', ps_error: '',
      nickname: 'player', subscription_info: { id: 3, subscription_type: 'Серебро', end_date: '2027-01-01' },
      total_spent_amount: '123.45',
    })
  })

  it('gives the empty text for missing, null and empty values, and no key error without configs', () => {
    const account = { steam_id: null, xbox_id: '', subscription_info: null, nickname: 'p' } as unknown as AccountUser
    expect(profileFormFrom(account)).toEqual({ ...emptyProfileForm(), nickname: 'p' })
    expect(profileFormFrom(null)).toEqual(emptyProfileForm())
  })

  it.each([
    [true, 'true'], [false, ''], [{}, ''], [{ detail: 'x' }, '{"detail":"x"}'], [0, '0'],
  ])('an error mark given as %j reads %j', (mark, text) => {
    expect(profileFormFrom({ steam_error: mark } as unknown as AccountUser).steam_error).toBe(text)
  })

  it.each([
    [12345, '123.45'], [100, '1'], [1, '0.01'], [0, ''], [null, ''], [undefined, ''], ['abc', ''], ['', ''], ['250', '2.5'],
  ])('%j kopecks are %j roubles', (kopecks, shown) => {
    expect(roubles(kopecks)).toBe(shown)
  })
})

describe('the tab an address asks for', () => {
  it.each([
    ['notifications', 1], [['notifications', 'x'], 1], ['payments', null], [undefined, null], ['', null], ['Notifications', null],
  ])('%j gives %j', (value, tab) => {
    expect(tabOfQuery(value)).toBe(tab)
  })
})
