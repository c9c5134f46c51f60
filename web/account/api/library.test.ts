import { describe, it, expect, afterEach, vi } from 'vitest'
import { signIn, stubBackend } from '#core/testing'
import { useAuthStore } from '#core/stores/auth'
import { getUserGames } from './library'

afterEach(() => { vi.unstubAllGlobals() })

describe('the library reads', () => {
  it('user-games/ goes to the account API with the bearer token', async () => {
    const backend = stubBackend()
    signIn('tok')
    backend.reply(200, [{ game_id: 1 }])
    expect(await getUserGames()).toMatchObject({ ok: true, data: [{ game_id: 1 }] })
    expect(backend.last()).toMatchObject({ method: 'GET', url: 'https://api.test/api/account/user-games/' })
    expect(backend.last().headers.Authorization).toBe('Bearer tok')
  })

  it('a 401 ends the session', async () => {
    const backend = stubBackend()
    signIn('tok')
    backend.reply(401)
    expect((await getUserGames()).ok).toBe(false)
    expect(useAuthStore().accessToken).toBeNull()
  })
})
