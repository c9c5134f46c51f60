import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { signIn, stubBackend } from '#core/testing'
import { useProfileAccount } from './useProfileAccount'

let backend: ReturnType<typeof stubBackend>
beforeEach(() => {
  backend = stubBackend()
  signIn('tok')
})
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks() })

describe('the profile page account load', () => {
  it('reads user/ with the token and sets the flag of each linked platform', async () => {
    backend.reply(200, { steam_id: '7656', ps_id: 'psn', user_configs: {} })
    const account = useProfileAccount()
    await account.loadAccount()
    expect([backend.last().method, backend.last().path, backend.last().headers.Authorization]).toEqual(['GET', '/api/account/user/', 'Bearer tok'])
    expect([account.steamLinked.value, account.xboxLinked.value, account.psLinked.value]).toEqual([true, false, true])
    expect(account.form.steam_id).toBe('7656')
  })

  it('a reload replaces typed fields and never clears a flag', async () => {
    backend.replyOnce(200, { steam_id: '7656', user_configs: {} })
    backend.reply(200, { user_configs: {} })
    const account = useProfileAccount()
    await account.loadAccount()
    account.form.ps_id = 'typed'
    await account.loadAccount()
    expect([account.form.ps_id, account.form.steam_id, account.steamLinked.value]).toEqual(['', '', true])
  })

  it('a failed read logs and keeps the form and the flags', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    backend.replyOnce(200, { xbox_id: 'tag', user_configs: {} })
    backend.reply(500, { detail: 'x' })
    const account = useProfileAccount()
    await account.loadAccount()
    await account.loadAccount()
    expect([account.form.xbox_id, account.xboxLinked.value, account.readFailed.value]).toEqual(['tag', true, false])
    expect(error).toHaveBeenCalledWith('Error fetching data:', expect.any(String))
  })

  it.each<[string, () => void]>([
    ['a server failure', () => backend.replyOnce(503, { detail: 'x' })],
    ['an empty answer', () => backend.replyOnce(200, null)],
  ])('a first read that fails (%s) says so until a read answers', async (_name, first) => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    first()
    backend.reply(200, { steam_id: '7656', user_configs: {} })
    const account = useProfileAccount()
    await account.loadAccount()
    expect([account.readFailed.value, account.steamLinked.value]).toEqual([true, false])
    await account.loadAccount()
    expect([account.readFailed.value, account.steamLinked.value]).toEqual([false, true])
  })
})
