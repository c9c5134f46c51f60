import { describe, expect, it } from 'vitest'
import { accountRecord, headerDescription, headerTitle, syncErrorBadges } from './userDetail'

describe('the user page', () => {
  it.each([
    [{}, []],
    [{ steam_key_error: 'no key' }, ['Steam key error warn']],
    [{ xbox_error: 'x', steam_error: true, ps_error: '' }, ['Steam sync error danger', 'Xbox sync error danger']],
    [{ steam_error: false, ps_error: null, xbox_error: 0 }, []],
  ])('marks %j give %j', (configs, badges) => {
    expect(syncErrorBadges(configs as never).map(b => `${b.label} ${b.tone}`)).toEqual(badges)
  })

  it.each([
    ['sk-TEST-3f9c2a', true], ['', false], [null, false], [undefined, false], [true, true],
  ])('a stored key %j is kept only as presence (%s)', (key, present) => {
    const record = accountRecord({ nickname: 'a', steam_key: key })
    expect(record.hasSteamKey).toBe(present)
    expect('steam_key' in record).toBe(false)
  })

  it('names the header by nickname and display name, else by the address', () => {
    expect([headerTitle(null), headerDescription(null, '17')]).toEqual(['Юзер', 'ID 17'])
    const record = accountRecord({ nickname: '', display_name: '', name: 'Иван' })
    expect([headerTitle(record), headerDescription(record, '17')]).toEqual(['Юзер', 'ID 17'])
    const named = accountRecord({ nickname: 'ivan', display_name: 'Иван П.' })
    expect([headerTitle(named), headerDescription(named, '17')]).toEqual(['@ivan', 'Иван П.'])
  })
})
