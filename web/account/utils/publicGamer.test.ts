import { describe, expect, it } from 'vitest'
import type { PublicGamerProfile } from '../types/gamer'
import { formatMembershipAge, gamerComplaintPrefill, isOwnProfile, resolveGamerId, withCounters } from './publicGamer'

// A joining date so many calendar months before 15 June 2026 (local time).
const now = new Date(2026, 5, 15, 12)
const joinedMonthsAgo = (months: number) => new Date(2026, 5 - months, 10, 9).toISOString()

describe('the membership line', () => {
  it.each([
    [0, '0 месяцев'], [1, '1 месяц'], [3, '3 месяца'], [11, '11 месяцев'], [12, '1 год'], [14, '1 год и 2 месяца'],
    [25, '2 года и 1 месяц'], [60, '5 лет'], [132, '11 лет'], [254, '21 год и 2 месяца'], [137, '11 лет и 5 месяцев'],
  ])('%i calendar months read %j', (months, text) => {
    expect(formatMembershipAge(joinedMonthsAgo(months), now)).toBe(text)
  })

  it('counts months, not days: 31 January to 1 February is one month', () => {
    expect(formatMembershipAge(new Date(2026, 0, 31, 12).toISOString(), new Date(2026, 1, 1, 9))).toBe('1 месяц')
  })

  it.each([[undefined], [''], ['not a date']])('no line for %j', (value) => {
    expect(formatMembershipAge(value, now)).toBe('')
  })

  it('a joining month later than this one counts as this month', () => {
    expect(formatMembershipAge(new Date(2026, 7, 1).toISOString(), now)).toBe('0 месяцев')
  })

  it('a bare joining date on the first of a month counts that month west of Greenwich', () => {
    const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env
    const tz = env.TZ
    env.TZ = 'America/New_York'
    try {
      expect(formatMembershipAge('2026-03-01', new Date(2026, 5, 15, 12))).toBe('3 месяца')
    } finally {
      env.TZ = tz
    }
  })
})

describe('the gamer id', () => {
  it.each<[string, PublicGamerProfile, unknown]>([
    ['the record\'s id', { id: 7, user_id: 8 }, 7],
    ['user_id before the nested records', { user_id: '42', user: { id: 9 } }, '42'],
    ['the user\'s ids before the record\'s pk', { pk: 1, user: { pk: 5 } }, 5],
    ['the profile\'s id before the record\'s pk', { pk: 1, profile: { user_id: 6 } }, 6],
    ['the record\'s uuid before the user\'s', { uuid: 'r', user: { uuid: 'u' } }, 'r'],
    ['the profile last', { profile: { uuid: 'p' } }, 'p'],
    ['null counts as missing', { id: null, user: { id: 0 } }, 0],
    ['none at all', { nickname: 'x' }, undefined],
  ])('%s', (_name, profile, id) => {
    expect(resolveGamerId(profile)).toBe(id)
  })
})

describe('whose page it is', () => {
  const base = { gamerId: undefined, viewerId: undefined, profile: {}, routeNickname: '', viewerNickname: undefined }
  it.each<[string, Partial<Parameters<typeof isOwnProfile>[0]>, boolean]>([
    ['ids equal as text', { gamerId: 42, viewerId: '42' }, true],
    ['ids differ, nicknames equal', { gamerId: 42, viewerId: 43, profile: { nickname: 'me' }, viewerNickname: 'me' }, false],
    ['no ids: the record\'s nickname in another case', { profile: { nickname: 'Player' }, viewerNickname: 'pLAYER' }, true],
    ['the user member\'s nickname', { profile: { user: { nickname: 'Me' } }, viewerNickname: 'me' }, true],
    ['the route\'s nickname when the record has none', { routeNickname: 'ME', viewerNickname: 'me' }, true],
    ['the record\'s nickname decides before the route\'s', { profile: { nickname: 'other' }, routeNickname: 'me', viewerNickname: 'me' }, false],
    ['a visitor', { profile: { nickname: 'me' }, routeNickname: 'me' }, false],
  ])('%s', (_name, input, own) => {
    expect(isOwnProfile({ ...base, ...input })).toBe(own)
  })
})

describe('the complaint', () => {
  it.each([
    ['nick', 42, 'Жалоба на пользователя: nick', 'Профиль: nick (ID 42)\n\nПричина жалобы:\n'],
    ['nick', undefined, 'Жалоба на пользователя: nick', 'Профиль: nick\n\nПричина жалобы:\n'],
    ['', 'u-1', 'Жалоба на пользователя: пользователь', 'Профиль: пользователь (ID u-1)\n\nПричина жалобы:\n'],
  ])('%j with id %j', (nickname, id, subject, message) => {
    expect(gamerComplaintPrefill(nickname, id)).toEqual({ category: 'complaint', subject, message })
  })
})

it('missing game counters read 0, present ones and the hours stay as delivered', () => {
  expect(withCounters({ games_played: 5, games_finished: null, total_hours: undefined }))
    .toEqual({ games_played: 5, games_finished: 0, games_platinum: 0, games_perfect: 0, total_hours: undefined })
})
