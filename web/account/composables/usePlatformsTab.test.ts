import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { reactive, ref } from 'vue'
import { signIn, stubBackend, type StubReply } from '#core/testing'
import { emptyProfileForm } from '../utils/profileForm'
import type { ProfileAccount } from './useProfileAccount'
import {
  LINKED_NO_ACCESS, LINKED_READABLE, PSN_NOT_FOUND, STEAM_NOT_FOUND, STILL_NO_ACCESS, VERIFY_FAILED, XBOX_NOT_FOUND, usePlatformsTab,
} from './usePlatformsTab'

let backend: ReturnType<typeof stubBackend>
let account: ProfileAccount & { loadAccount: ReturnType<typeof vi.fn> }
let error: ReturnType<typeof vi.spyOn>
beforeEach(() => {
  backend = stubBackend()
  signIn('tok')
  account = { form: reactive(emptyProfileForm()), steamLinked: ref(false), xboxLinked: ref(false), psLinked: ref(false), readFailed: ref(false), loadAccount: vi.fn(async () => {}) }
  error = vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks() })

// Replies by path; a path not listed answers 404.
function replies(table: Record<string, StubReply | 'drop'>) {
  backend.respond(req => table[req.path] ?? { status: 404, body: {} })
}
const sent = () => backend.requests.map(r => [r.method, r.path, r.body])
const ok = (body: unknown): StubReply => ({ status: 200, body })
const fail: StubReply = { status: 500, body: { detail: 'x' } }

describe('the Steam card', () => {
  it('looks the id up on the gamer API without the token, then confirms that same id', async () => {
    replies({ '/api/get_steam_avatar/7656/': ok({ avatar_url: 'https://a/s.png' }) })
    const tab = usePlatformsTab(account)
    account.form.steam_id = '7656'
    tab.steam.lookupOffered = true
    tab.steam.failure = 'old'
    await tab.lookupSteam()
    const lookup = backend.last()
    expect([lookup.url, lookup.headers.Authorization]).toEqual(['https://api.test/api/get_steam_avatar/7656/', undefined])
    expect([tab.steam.picture, tab.steam.lookupOffered, tab.steam.failure]).toEqual(['https://a/s.png', false, ''])

    account.form.steam_id = ''
    replies({ '/api/account/confirm_steam_id/': ok({ success: false }) })
    await tab.confirmSteam()
    expect(backend.last().body).toEqual({ steam_id: '7656' })
  })

  it.each([
    ['an unknown id', '123', 1],
    ['an emptied field: nothing is sent', '', 0],
  ])('%s opens the failure dialog and keeps the button', async (_name, id, requests) => {
    replies({})
    const tab = usePlatformsTab(account)
    account.form.steam_id = id
    tab.steam.lookupOffered = true
    await tab.lookupSteam()
    expect([tab.steam.failure, tab.steam.lookupOffered, tab.steam.picture, backend.requests.length]).toEqual([STEAM_NOT_FOUND, true, '', requests])
  })

  it('a reply without a picture withdraws the button and opens nothing', async () => {
    replies({ '/api/get_steam_avatar/7656/': ok({}) })
    const tab = usePlatformsTab(account)
    account.form.steam_id = '7656'
    tab.steam.lookupOffered = true
    await tab.lookupSteam()
    expect([tab.steam.picture, tab.steam.lookupOffered, tab.steam.failure]).toEqual(['', false, ''])
  })

  it.each([
    ['linked and readable', ok({ success: true }), ok({ success: true }), LINKED_READABLE, true, true, 1, 2],
    ['linked, no access', ok({ success: true }), ok({ success: false }), LINKED_NO_ACCESS, true, false, 1, 2],
    ['not linked', ok({ success: false }), ok({ success: true }), '', false, false, 1, 1],
    ['no reply to the confirmation', fail, ok({ success: true }), '', false, false, 0, 1],
    ['no reply to the access check', ok({ success: true }), 'drop' as const, '', true, false, 0, 2],
  ])('confirming: %s', async (_name, confirm, privacy, message, linked, keyDialog, reloads, requests) => {
    replies({ '/api/account/confirm_steam_id/': confirm, '/api/account/check-steam-privacy/': privacy })
    const tab = usePlatformsTab(account)
    tab.steam.lookedUp = '7656'
    await tab.confirmSteam()
    expect([tab.steam.message, account.steamLinked.value, tab.steamKey.dialogOpen, account.loadAccount.mock.calls.length])
      .toEqual([message, linked, keyDialog, reloads])
    expect(sent()).toEqual([
      ['PATCH', '/api/account/confirm_steam_id/', { steam_id: '7656' }],
      ['PATCH', '/api/account/check-steam-privacy/', { steam_id: '7656' }],
    ].slice(0, requests))
    expect(backend.requests.every(r => r.headers.Authorization === 'Bearer tok')).toBe(true)
    if (reloads === 0) expect(error).toHaveBeenCalledWith('Error in confirmSteamId:', expect.any(String))
  })

  it('a second press while the confirmation is under way sends nothing; once it has ended, a press sends again', async () => {
    replies({ '/api/account/confirm_steam_id/': ok({ success: false }) })
    const tab = usePlatformsTab(account)
    await Promise.all([tab.confirmSteam(), tab.confirmSteam()])
    expect(backend.requests).toHaveLength(1)
    await tab.confirmSteam()
    expect(backend.requests).toHaveLength(2)
  })

  it.each([
    ['the Xbox code', 'confirmXbox', '/api/account/verify_xbox_otp/tag/'],
    ['the PlayStation code', 'confirmPsn', '/api/account/verify_psn_otp/psid/'],
    ['the Steam key', 'checkKey', '/api/account/confirm_steam_key/'],
    ['the key removal', 'deleteKey', '/api/account/delete_steam_key/'],
    ['the Steam access re-check', 'recheckSteamAccess', '/api/account/check-steam-privacy/'],
    ['the PlayStation access re-check', 'recheckPsAccess', '/api/account/check-psn-privacy/'],
  ] as const)('%s: three presses at once send one request', async (_, action, path) => {
    replies({ [path]: ok({ success: false }) })
    const tab = usePlatformsTab(account)
    tab.xbox.lookedUp = 'tag'
    tab.ps.lookedUp = 'psid'
    await Promise.all([tab[action](), tab[action](), tab[action]()])
    expect(backend.requests.map(r => r.path)).toEqual([path])
  })
})

describe('the Steam key', () => {
  it.each([
    ['accepted', ok({ success: true }), false, false, false, 1],
    ['refused with a reason', ok({ success: false, error: 'bad' }), true, true, true, 0],
    ['without a reply', fail, true, true, true, 0],
    ['a reply with neither', ok({ success: false }), false, true, true, 0],
  ])('%s', async (_name, reply, refused, dialogOpen, sendOffered, reloads) => {
    replies({ '/api/account/confirm_steam_key/': reply })
    const tab = usePlatformsTab(account)
    Object.assign(tab.steamKey, { dialogOpen: true, sendOffered: true })
    account.form.steam_key = ' K1 '
    await tab.checkKey()
    expect(sent()).toEqual([['PATCH', '/api/account/confirm_steam_key/', { steam_key: ' K1 ' }]])
    expect([tab.steamKey.refused, tab.steamKey.dialogOpen, tab.steamKey.sendOffered, account.loadAccount.mock.calls.length])
      .toEqual([refused, dialogOpen, sendOffered, reloads])
  })

  it('the refused mark stays until a key is accepted', async () => {
    const tab = usePlatformsTab(account)
    replies({ '/api/account/confirm_steam_key/': ok({ error: 'bad' }) })
    await tab.checkKey()
    replies({ '/api/account/confirm_steam_key/': ok({}) })
    await tab.checkKey()
    expect(tab.steamKey.refused).toBe(true)
    replies({ '/api/account/confirm_steam_key/': ok({ success: true }) })
    await tab.checkKey()
    expect(tab.steamKey.refused).toBe(false)
  })

  it.each([
    ['deleted', ok({ success: true }), false, 1],
    ['not deleted', ok({ success: false }), true, 0],
    ['without a reply', fail, true, 0],
  ])('removal %s', async (_name, reply, open, reloads) => {
    replies({ '/api/account/delete_steam_key/': reply })
    const tab = usePlatformsTab(account)
    tab.steamKey.deleteOpen = true
    await tab.deleteKey()
    expect(sent()).toEqual([['PATCH', '/api/account/delete_steam_key/', undefined]])
    expect([tab.steamKey.deleteOpen, account.loadAccount.mock.calls.length]).toEqual([open, reloads])
  })
})

describe('the access re-check', () => {
  it.each([
    ['Steam', 'recheckSteamAccess', 'steamAccess', '/api/account/check-steam-privacy/', { steam_id: '7656' }],
    ['PlayStation', 'recheckPsAccess', 'psAccess', '/api/account/check-psn-privacy/', { ps_id: 'psn' }],
  ] as const)('%s: readable closes and reloads, still hidden says so, no reply leaves it', async (_name, action, key, path, body) => {
    Object.assign(account.form, { steam_id: '7656', ps_id: 'psn' })
    const tab = usePlatformsTab(account)
    const access = tab[key]
    access.open = true
    replies({ [path]: ok({}) })
    await tab[action]()
    expect([access.open, access.message]).toEqual([true, STILL_NO_ACCESS])
    replies({ [path]: fail })
    await tab[action]()
    expect([access.open, access.message, account.loadAccount.mock.calls.length]).toEqual([true, '', 0])
    replies({ [path]: ok({ success: true }) })
    await tab[action]()
    expect([access.open, account.loadAccount.mock.calls.length]).toEqual([false, 1])
    expect(backend.requests.map(r => r.body)).toEqual([body, body, body])
  })
})

describe('the Xbox card', () => {
  it.each([
    ['a#1', '/api/account/xbox/a%231/', '/api/account/verify_xbox_otp/a%231/'],
    ['a/b?c', '/api/account/xbox/a%2Fb%3Fc/', '/api/account/verify_xbox_otp/a%2Fb%3Fc/'],
  ])('the gamertag %j stays one segment of the lookup and the verification', async (tag, lookup, verify) => {
    replies({ [lookup]: ok({ avatar: 'https://a/x.png', xbox_otp: 48291 }), [verify]: ok({ success: true }) })
    const tab = usePlatformsTab(account)
    account.form.xbox_id = tag
    await tab.lookupXboxTag()
    expect([tab.xbox.picture, tab.xbox.code]).toEqual(['https://a/x.png', '48291'])
    await tab.confirmXbox()
    expect(sent()).toEqual([['GET', lookup, undefined], ['PATCH', verify, { online_id: tag }]])
    expect([tab.xbox.message, account.xboxLinked.value, account.loadAccount.mock.calls.length]).toEqual([LINKED_READABLE, true, 1])
  })

  it('a tag nobody has opens the failure dialog', async () => {
    replies({})
    const tab = usePlatformsTab(account)
    account.form.xbox_id = 'nobody'
    tab.xbox.lookupOffered = true
    await tab.lookupXboxTag()
    expect([tab.xbox.failure, tab.xbox.lookupOffered]).toEqual([XBOX_NOT_FOUND, true])
  })

  it.each([
    ['without a reply', fail, VERIFY_FAILED],
    ['without success', ok({ success: false }), ''],
  ])('a verification %s: %j, not linked', async (_name, reply, message) => {
    replies({ '/api/account/verify_xbox_otp/t/': reply })
    const tab = usePlatformsTab(account)
    tab.xbox.lookedUp = 't'
    tab.xbox.message = 'old'
    await tab.confirmXbox()
    expect([tab.xbox.message, account.xboxLinked.value, account.loadAccount.mock.calls.length]).toEqual([message, false, 0])
  })
})

describe('the PlayStation card', () => {
  it.each([
    ['an "xl" picture', ok({ profile: { avatars: [{ size: 's', url: 's' }, { size: 'xl', url: 'xl1' }, { size: 'xl', url: 'xl2' }] }, psn_otp: '7755' }), 'xl1', '', false],
    ['no "xl" picture', ok({ profile: { avatars: [{ size: 'm', url: 'm' }] }, psn_otp: '7755' }), '', '', false],
    ['no profile', ok({ psn_otp: '7755' }), '', PSN_NOT_FOUND, true],
    ['no reply', { status: 404, body: {} }, '', PSN_NOT_FOUND, true],
  ])('a lookup with %s', async (_name, reply, picture, failure, offered) => {
    replies({ '/api/account/psn/p/': reply })
    const tab = usePlatformsTab(account)
    account.form.ps_id = 'p'
    tab.ps.lookupOffered = true
    await tab.lookupPsnId()
    expect([tab.ps.picture, tab.ps.failure, tab.ps.lookupOffered]).toEqual([picture, failure, offered])
  })

  it.each([
    ['linked and readable', ok({ success: true }), ok({ success: true }), LINKED_READABLE, true, 1],
    ['linked, no access', ok({ success: true }), ok({ success: false }), LINKED_NO_ACCESS, true, 1],
    ['verified without success', ok({ success: false }), ok({ success: true }), VERIFY_FAILED, false, 0],
    ['no reply to the verification', fail, ok({ success: true }), VERIFY_FAILED, false, 0],
    ['no reply to the access check', ok({ success: true }), fail, VERIFY_FAILED, true, 0],
  ])('confirming: %s', async (_name, verify, privacy, message, linked, reloads) => {
    replies({ '/api/account/verify_psn_otp/p%20s/': verify, '/api/account/check-psn-privacy/': privacy })
    const tab = usePlatformsTab(account)
    tab.ps.lookedUp = 'p s'
    await tab.confirmPsn()
    expect([tab.ps.message, account.psLinked.value, account.loadAccount.mock.calls.length]).toEqual([message, linked, reloads])
    expect(sent()[0]).toEqual(['PATCH', '/api/account/verify_psn_otp/p%20s/', { online_id: 'p s' }])
    if (linked) expect(sent()[1]).toEqual(['PATCH', '/api/account/check-psn-privacy/', { ps_id: 'p s' }])
  })
})
