import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Friend } from '../types/chat'
import { normalizeBlockedUser } from '../lib/socialRecords'
import {
  filterFriends, friendPicture, friendshipId, friendSinceLine, gamerPagePath, ownBlocks, requestRows, tabFromQuery,
} from './friendsPage'

beforeEach(() => { vi.stubGlobal('getApiUrl', () => 'https://api.test') })
afterEach(() => { vi.unstubAllGlobals() })

describe('tabs and friends', () => {
  it.each([
    ['requests', 'requests'], ['blocked', 'blocked'], ['Requests', 'friends'], ['BLOCKED', 'friends'],
    [undefined, 'friends'], [null, 'friends'], ['', 'friends'], [['blocked', 'requests'], 'blocked'],
    [[null, 'blocked'], 'friends'], ['friends', 'friends'],
  ])('?tab=%j opens %s', (value, tab) => {
    expect(tabFromQuery(value)).toBe(tab)
  })

  const friends: Friend[] = [
    { friend_id: 1, friend_nickname: 'Alpha' },
    { friend_id: 2, nickname: 'VALERA' },
    { friend_id: 3, friend_nickname: 'Beta' },
    { friend_id: 4 },
    { friend_id: 5, friend_nickname: 'a b' },
  ]
  it.each([
    ['', [1, 2, 3, 4, 5]],
    ['al', [1, 2]],
    ['AL', [1, 2]],
    ['игрок', []],
    [' ', [5]],
    ['zz', []],
  ])('search %j keeps %j', (search, ids) => {
    expect(filterFriends(friends, search).map(f => f.friend_id)).toEqual(ids)
  })

  it.each([
    ['a b', '/gamers/a%20b'], ['Ник/../x', '/gamers/%D0%9D%D0%B8%D0%BA%2F..%2Fx'], ['', null],
  ])('the public page of %j is %j', (nickname, path) => {
    expect(gamerPagePath(nickname)).toBe(path)
  })

  it.each([
    [{ friendship_id: 8, id: 3 }, 8], [{ friendship_id: '', id: 3 }, 3], [{ friendship_id: null, id: 3 }, 3], [{ id: 'x' }, 'x'],
  ])('removal key of %j is %j', (row, key) => {
    expect(friendshipId(row as Friend)).toBe(key)
  })

  it('takes the first picture that gives an address, and the since line from the label or the date', () => {
    expect(friendPicture({ friend_avatar: '/', avatar: 'media/a.png' })).toBe('https://api.test/a.png')
    expect(friendPicture({})).toBeNull()
    expect(friendSinceLine({ friend_since_label: 'В друзьях с 01.02.2024', created_at: '2020-01-01' })).toBe('В друзьях с 01.02.2024')
    expect(friendSinceLine({ friend_since_label: '', created_at: '2024-03-05T12:00:00' })).toBe('В друзьях с 05.03.2024')
    expect(friendSinceLine({ created_at: 'soon' })).toBe('')
  })
})

describe('request rows', () => {
  it('sorts newest first over both directions; equal times incoming first; undated and unreadable last', () => {
    const rows = requestRows(
      [
        { id: 1, from_user: 11, created_at: '2024-01-02T00:00:00Z' },
        { id: 2, from_user: 12 },
        { id: 3, from_user: 13, created_at: '2024-01-05T00:00:00Z' },
        { id: 4, from_user: 14, created_at: 'когда-то' },
      ],
      [
        { id: 5, to_user: 15, created_at: '2024-01-02T00:00:00Z' },
        { id: 6, to_user: 16, updated_at: '2024-01-03T00:00:00Z' },
      ],
    )
    expect(rows.map(r => r.rawId)).toEqual([3, 6, 1, 5, 2, 4])
    expect(rows.map(r => r.direction)).toEqual(['incoming', 'outgoing', 'incoming', 'outgoing', 'incoming', 'incoming'])
    expect(rows.find(r => r.rawId === 2)).toMatchObject({ createdAt: null, createdTimestamp: 0 })
  })

  it.each([
    ['the flat nickname', { from_user_nickname: 'Flat', from_user_info: { nickname: 'Info' } }, 'Flat'],
    ['the card', { from_user_nickname: '', from_user_info: { nickname: 'Info' } }, 'Info'],
    ['the user card', { from_user: { nickname: 'Card' } }, 'Card'],
    ['none', { from_user: 5 }, 'Игрок'],
  ])('an incoming row is named by %s', (_name, request, nickname) => {
    expect(requestRows([request], [])[0].nickname).toBe(nickname)
  })

  it('reads the addressee\'s side of an outgoing request: picture from the API origin, level, message', () => {
    const [row] = requestRows([], [{
      id: 9, to_user: 4, to_user_avatar: '', to_user_info: { avatar_url: '/media/p.png', norvalis_level: 'x' },
      from_user_avatar: 'other.png', norvalis_level: 7.8, message: null,
    }])
    expect(row).toMatchObject({ avatar: 'https://api.test/p.png', norvalisLevel: 7, message: '', direction: 'outgoing' })
  })
})

it('lists only the blocks the user made', () => {
  const blocks = [
    normalizeBlockedUser({ direction: 'outgoing', user_id: 1, nickname: 'Alpha' }),
    normalizeBlockedUser({ direction: 'incoming', from_user: 2, nickname: 'Beta' }),
  ]
  expect(ownBlocks(blocks).map(b => b.nickname)).toEqual(['Alpha'])
})
