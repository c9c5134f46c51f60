import { describe, expect, it } from 'vitest'
import { isUserWait, shortCookie, visitorKindFilter } from './ecosystemWaits'

describe('the wait-list rules', () => {
  it.each([
    ['users', { only_users: 'true', only_anon: '' }],
    ['anon', { only_users: '', only_anon: 'true' }],
    ['', { only_users: '', only_anon: '' }],
  ] as const)('the visitor kind "%s" writes both keys', (kind, keys) => {
    expect(visitorKindFilter(kind)).toEqual(keys)
  })

  it.each([
    ['3f2b8c1e-9d4a-4e6b-a7c2-51d0e8f9b234', '3f2b8c1e-9d4…'],
    ['ab<b>', 'ab<b>…'],
    [null, '…'],
    [undefined, '…'],
  ])('the cookie %s shows as %s', (cookie, shown) => {
    expect(shortCookie(cookie)).toBe(shown)
  })

  it.each([[10, true], ['7', true], [null, false], [undefined, false], ['', false]])('user_id %s is a user\'s wait: %s', (id, user) => {
    expect(isUserWait({ id: 1, user_id: id })).toBe(user)
  })
})
