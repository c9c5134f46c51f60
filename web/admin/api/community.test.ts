import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { stubBackend, signIn, type StubBackend } from '#core/testing'
import { pathSegment } from '#core/api'
import { chatMessagesList, getChatThread, getUserDetail } from './community'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
  signIn('staff')
  vi.stubGlobal('navigateTo', vi.fn(async () => {}))
})
afterEach(() => { vi.unstubAllGlobals() })

describe('ids from the address as one path segment', () => {
  it.each([
    ['', null], ['.', null], ['..', null], ['a/b', 'a%2Fb'], ['5', '5'], ['%2E%2E', '%252E%252E'], ['../cron-runs', '..%2Fcron-runs'],
  ])('%j → %j', (id, segment) => {
    expect(pathSegment(id)).toBe(segment)
  })

  it.each(['', '.', '..'])('a refused id %j sends nothing', async (id) => {
    const reads = getUserDetail(id)
    expect([reads.account, reads.games, reads.timeline, reads.payments, getChatThread(id), chatMessagesList(id)]).toEqual([null, null, null, null, null, null])
    expect(backend.requests).toHaveLength(0)
  })

  it('starts the four reads in order, the games with page_size before `_`', async () => {
    const reads = getUserDetail('a/b')
    await Promise.all([reads.account, reads.games, reads.timeline, reads.payments])
    expect(backend.requests.map(r => r.url.replace(/_=\d+/, '_=T'))).toEqual([
      'https://api.test/api/admin/users/a%2Fb/?_=T',
      'https://api.test/api/admin/users/a%2Fb/games/?page_size=50&_=T',
      'https://api.test/api/admin/users/a%2Fb/timeline/?_=T',
      'https://api.test/api/admin/users/a%2Fb/payments/?_=T',
    ])
  })
})
