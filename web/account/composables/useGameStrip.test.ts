import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { signIn, stubBackend } from '#core/testing'
import { useGameStrip } from './useGameStrip'

let backend: ReturnType<typeof stubBackend>
beforeEach(() => {
  backend = stubBackend()
  signIn('tok')
})
afterEach(() => { vi.unstubAllGlobals() })

const games = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1, game_id: i + 1, title: `g${i + 1}` }))

describe('a dashboard strip', () => {
  it('posts its path without a body, with the token', async () => {
    backend.reply(200, [])
    await useGameStrip('pinned-games/', false).load()
    const request = backend.last()
    expect([request.method, request.path, request.body, request.query]).toEqual(['POST', '/api/account/pinned-games/', undefined, {}])
    expect(request.headers.Authorization).toBe('Bearer tok')
  })

  it.each([
    [false, 9, 8, true], [false, 8, 8, false], [false, 3, 3, false], [true, 9, 6, true], [true, 6, 6, false],
  ])('phone %s, %i games: %i shown first, more: %s', async (isMobile, count, shown, more) => {
    backend.reply(200, games(count))
    const strip = useGameStrip('recent-games/', isMobile)
    expect(strip.loading.value).toBe(true)
    await strip.load()
    expect(strip.loading.value).toBe(false)
    expect(strip.visible.value).toHaveLength(shown)
    expect(strip.hasMore.value).toBe(more)
    strip.showAll()
    expect(strip.visible.value).toHaveLength(count)
    expect(strip.hasMore.value).toBe(false)
  })

  it.each([
    ['an empty list', 200, []], ['not a list', 200, { results: games(3) }], ['a failure', 500, { detail: 'x' }],
  ])('%s gives no games', async (_name, status, body) => {
    backend.reply(status, body)
    const strip = useGameStrip('add-rating/', false)
    await strip.load()
    expect(strip.games.value).toEqual([])
    expect(strip.visible.value).toEqual([])
  })
})
