import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { stubRuntimeConfig } from '#core/testing'
import type { AccountUser } from '#core/utils/account'
import {
  cardAvatarUrl, cardInitial, gamerCardFrom, hasPlatformLevels, levelTiles, publicPageAddress, publicPagePath, trophyItems,
} from './gamerCard'

const card = (fields: Partial<AccountUser>, configs: Record<string, unknown> = {}) =>
  gamerCardFrom({ ...fields, user_configs: configs } as AccountUser)

beforeEach(() => stubRuntimeConfig({ apiBase: 'https://api.test' }))
afterEach(() => { vi.unstubAllGlobals() })

describe('the gamer card record', () => {
  it('defaults: empty texts, zero counters, the flag off; null counters read 0', () => {
    const state = gamerCardFrom({ nickname: null, is_public: 'yes', user_configs: { games_played: null, total_hours: 12 } } as never)
    expect(state).toMatchObject({ nickname: '', avatar: '', games_played: 0, total_hours: 12, norvalis_level: 0, is_public: false })
    expect(gamerCardFrom(null)).toMatchObject({ nickname: '', steam_level: 0, is_public: false })
  })

  it.each<[string, Partial<AccountUser>, string | null]>([
    ['own avatar first', { avatar_url: '/media/me.png', steam_img: 'https://steam/x.png' }, 'https://api.test/media/me.png'],
    ['no avatar: Steam', { steam_img: 'http://steam/x.png', xbox_img: 'https://xbox/y.png' }, 'https://steam/x.png'],
    ['Xbox before PlayStation', { xbox_img: 'https://xbox/y.png', ps_img: 'https://ps/z.png' }, 'https://xbox/y.png'],
    ['PlayStation alone', { ps_img: 'ps/z.png' }, 'https://api.test/ps/z.png'],
    ['no picture', {}, null],
  ])('the avatar: %s', (_name, fields, url) => {
    expect(cardAvatarUrl(card(fields))).toBe(url)
  })

  it.each([['ivan', 'I'], ['ёжик', 'Ё'], ['', 'A']])('the letter of %j is %s', (nickname, letter) => {
    expect(cardInitial(card({ nickname }))).toBe(letter)
  })

  it.each<[string, Partial<AccountUser>, Record<string, unknown>, boolean, string[]]>([
    ['Steam with its id', { steam_id: '7656' }, { steam_level: 42 }, true, ['42 lvl']],
    ['Xbox with its id', { xbox_id: 'gt' }, { xbox_level: 12000 }, true, ['12000 G']],
    ['all three in order', { steam_id: '1', ps_id: 'p', xbox_id: 'x' }, { steam_level: 5, ps_level: 3, xbox_level: 7 }, true, ['5 lvl', '3', '7 G']],
    ['a level without its id: the heading alone', {}, { steam_level: 42 }, true, []],
    ['no level', { steam_id: '1' }, {}, false, []],
  ])('platform levels: %s', (_name, fields, configs, heading, texts) => {
    const state = card(fields, configs)
    expect(hasPlatformLevels(state)).toBe(heading)
    expect(levelTiles(state).map(t => t.text)).toEqual(texts)
  })

  it('trophies: bronze to platinum, a zero grade left out, all zero none', () => {
    expect(trophyItems(card({}, { ps_bronze: 10, ps_silver: 0, ps_gold: 2, ps_platinum: 1 })).map(t => [t.grade, t.count]))
      .toEqual([['bronze', 10], ['gold', 2], ['platinum', 1]])
    expect(trophyItems(card({}, { ps_bronze: 0, ps_silver: 0, ps_gold: 0, ps_platinum: 0 }))).toEqual([])
  })

  it.each([
    ['https://norvalis.test', 'player', 'https://norvalis.test/gamers/player'],
    ['', 'player', '/gamers/player'],
    ['https://norvalis.test', 'a b/c?d#e', 'https://norvalis.test/gamers/a%20b%2Fc%3Fd%23e'],
  ])('the shared address on %j for %j', (front, nickname, address) => {
    expect(publicPageAddress(front, nickname)).toBe(address)
    expect(publicPagePath(nickname)).toBe(address.slice(front.length))
  })
})
