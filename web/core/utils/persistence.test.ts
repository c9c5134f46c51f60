import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { cookieStore, localStore } from './persistence'

describe('cookieStore', () => {
  beforeEach(() => {
    localStorage.clear()
    document.cookie = 'friends=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/'
  })
  afterEach(() => vi.restoreAllMocks())

  it('keeps the state as a percent-encoded session cookie where cookies stick', () => {
    cookieStore.setItem('friends', '{"a":"б; c"}')
    expect(document.cookie).toContain(`friends=${encodeURIComponent('{"a":"б; c"}')}`)
    expect(cookieStore.getItem('friends')).toBe('{"a":"б; c"}')
    expect(localStorage.getItem('friends')).toBeNull()
  })

  it('falls back to localStorage under the same key where the origin keeps no cookies', () => {
    vi.spyOn(document, 'cookie', 'get').mockReturnValue('')
    vi.spyOn(document, 'cookie', 'set').mockImplementation(() => {})
    cookieStore.setItem('friends', '{"n":1}')
    expect(localStorage.getItem('friends')).toBe('{"n":1}')
    expect(cookieStore.getItem('friends')).toBe('{"n":1}')
  })

  it('treats unreadable storage as empty and a failed write as no write', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => { throw new Error('denied') })
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new Error('quota') })
    expect(localStore.getItem('auth')).toBeNull()
    expect(() => localStore.setItem('auth', '{}')).not.toThrow()
  })
})
