import { describe, expect, it } from 'vitest'
import { invitationLink, referralRows, subscriptionCell, yesNo } from './referral'

describe('the invitation link', () => {
  it.each([
    ['player', 'https://site.test/welcome?ref=player'],
    ['a&b', 'https://site.test/welcome?ref=a%26b'],
    ['a#b c', 'https://site.test/welcome?ref=a%23b%20c'],
    ['Игрок', 'https://site.test/welcome?ref=%D0%98%D0%B3%D1%80%D0%BE%D0%BA'],
    ['', 'https://site.test/welcome?ref='],
  ])('for %j is %s', (nickname, link) => {
    expect(invitationLink('https://site.test', nickname)).toBe(link)
    expect(new URL(link).searchParams.get('ref')).toBe(nickname)
  })
})

describe('the referral table', () => {
  it.each([[null, 'Бесплатная'], [undefined, 'Бесплатная'], ['', 'Бесплатная'], ['Золотая', 'Золотая']])(
    'current subscription %j reads %s', (value, cell) => { expect(subscriptionCell({ current_subscription: value })).toBe(cell) })

  it.each([[true, 'Да'], [false, 'Нет'], [undefined, 'Нет'], ['true', 'Нет']])('flag %j reads %s', (flag, text) => {
    expect(yesNo(flag)).toBe(text)
  })

  it('takes rows only from a list, in the order received', () => {
    expect(referralRows([{ nickname: 'b' }, null, { nickname: 'a' }])).toEqual([{ nickname: 'b' }, { nickname: 'a' }])
    expect(referralRows({ results: [] })).toEqual([])
    expect(referralRows(undefined)).toEqual([])
  })
})
