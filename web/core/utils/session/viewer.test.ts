// The public gamer page's and the direct-conversation opener's "signed in?":
// the accepted flag, or an account record with an id, whichever holds.
import { beforeEach, describe, expect, it } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useAuthStore } from '../../stores/auth'
import { useUserStore } from '../../stores/user'
import type { AccountUser } from '../account'
import { viewerSignedIn } from '.'

beforeEach(() => { setActivePinia(createPinia()) })

describe('viewerSignedIn', () => {
  it.each([
    [false, undefined, false], [false, null, false], [false, '', false],
    [false, 0, true], [false, 42, true], [false, '42', true],
    [true, undefined, true], [true, '', true],
  ])('flag %s, record id %j: %s', (flag, id, signedIn) => {
    useAuthStore().setAuthenticated(flag)
    if (id !== undefined) useUserStore().setUser({ id } as unknown as AccountUser)
    expect(viewerSignedIn()).toBe(signedIn)
  })

  it('follows the stores as they change', () => {
    expect(viewerSignedIn()).toBe(false)
    useUserStore().setUser({ id: 7 } as unknown as AccountUser)
    expect(viewerSignedIn()).toBe(true)
    useUserStore().$reset()
    useAuthStore().setToken('token')
    expect(viewerSignedIn()).toBe(true)
  })
})
