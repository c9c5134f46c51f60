import { describe, expect, it } from 'vitest'
import type { AccountUser } from '#core/utils/account'
import { accountSummary, cardMarks, dashboardCards, failedPlatforms, syncErrorSentence } from './dashboard'

const user = (fields: Partial<AccountUser>): AccountUser => ({ user_configs: {}, ...fields })

describe('the dashboard cards', () => {
  it.each<[string, Partial<AccountUser>, boolean, Record<string, boolean>]>([
    ['no platform, read ended', {}, true, { syncError: false, steamKey: false, connect: true, ads: true, adsShown: true }],
    ['no platform, still reading', {}, false, { syncError: false, steamKey: false, connect: false, ads: false, adsShown: false }],
    ['one platform linked', { xbox_id: 'gamer' }, true, { connect: false }],
    ['null and empty ids', { xbox_id: null as unknown as string, ps_id: '', steam_id: undefined }, true, { connect: true }],
    ['key error with Steam', { steam_id: '7656', user_configs: { steam_key_error: 'invalid' } }, true, { steamKey: true }],
    ['key error without Steam', { user_configs: { steam_key_error: 'invalid' } }, true, { steamKey: false, connect: true }],
    ['key error while reading', { steam_id: '7656', user_configs: { steam_key_error: 'x' } }, false, { steamKey: false }],
    // An error of a platform that is not linked: both cards.
    ['sync error, nothing linked', { xbox_error: 'token expired' }, true, { syncError: true, connect: true }],
    ['a subscription of any kind', { subscription_info: { id: 3 } }, true, { ads: true, adsShown: false }],
    ['an empty subscription record', { subscription_info: {} as never }, true, { adsShown: true }],
  ])('%s', (_name, fields, read, expected) => {
    expect(dashboardCards(accountSummary(user(fields)), read)).toMatchObject(expected)
  })

  it('a failed read leaves the summary empty: the ads, but no call to connect platforms', () => {
    expect(dashboardCards(accountSummary(null), true, true)).toEqual({ syncError: false, steamKey: false, connect: false, ads: true, adsShown: true })
  })

  it.each<[Partial<AccountUser>, string]>([
    [{ ps_error: 'x', steam_error: 'y' }, 'Во время синхронизации PlayStation Steam произошла ошибка'],
    [{ steam_error: 'y', xbox_error: 'z', ps_error: 'x' }, 'Во время синхронизации PlayStation Xbox Steam произошла ошибка'],
    [{ xbox_error: 'z' }, 'Во время синхронизации Xbox произошла ошибка'],
  ])('the sync sentence of %j', (fields, sentence) => {
    expect(syncErrorSentence(failedPlatforms(accountSummary(user(fields))))).toBe(sentence)
  })
})

describe('cardMarks', () => {
  it.each([
    [{ game_configs: { game_favorite: true, game_hidden: true } }, { pinned: true, hidden: true }],
    [{ game_configs: { game_favorite: false } }, { pinned: false, hidden: false }],
    [{ game_configs: null }, { pinned: false, hidden: false }],
    [{}, { pinned: false, hidden: false }],
  ])('%j', (game, marks) => {
    expect(cardMarks(game)).toEqual(marks)
  })
})
