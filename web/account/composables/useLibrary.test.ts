import { describe, it, expect, vi, beforeEach } from 'vitest'
import { nextTick } from 'vue'
import { lifetime } from '#core/api'
import type { UserGameRecord } from '#games'
import { useLibrary, type LibraryCache, type LibraryPreferences } from './useLibrary'
import { generateLibrary } from '../../../tests/fixtures/library/index.mjs'

const account = { steam_id: '1', ps_id: 'p', xbox_id: 'x', last_sync_time: '2026-12-16T07:00:00Z', user_configs: {} }

function world({ cached = [] as UserGameRecord[], valid = false, reply = { ok: true, data: [] as unknown } as { ok: boolean, data?: unknown, message?: string } } = {}) {
  const cache: LibraryCache & { setLibrary: ReturnType<typeof vi.fn> } = {
    library: cached,
    isCacheValid: vi.fn(() => valid),
    setLibrary: vi.fn((list: UserGameRecord[]) => { cache.library = list }),
    $persist: vi.fn(),
  }
  const preferences: LibraryPreferences & { syncFromLibrary: ReturnType<typeof vi.fn> } = {
    favorites: [], hidden: [], syncFromLibrary: vi.fn(),
  }
  const readLibrary = vi.fn(async () => reply as never)
  const readAccount = vi.fn(async () => ({ ok: true as const, data: account }) as never)
  const library = useLibrary({ cache, preferences, readAccount, readLibrary, now: () => Date.parse('2026-12-16T12:00:00Z') })
  return { cache, preferences, readLibrary, library }
}

const settle = async () => {
  await new Promise(resolve => setTimeout(resolve, 0))
  for (let i = 0; i < 5; i++) await nextTick()
}

beforeEach(() => { vi.spyOn(console, 'log').mockImplementation(() => {}); vi.spyOn(console, 'error').mockImplementation(() => {}) })

describe('useLibrary', () => {
  it('a valid cache is used as it stands: flags from the preferences, no request', async () => {
    const cached = [{ id: 1, game_id: 1, title: 'A', platform_info: [{ title: 'Steam' }], current_status: 'Играю', latest_played: '2025-01-01', total_hours: 1 }]
    const w = world({ cached, valid: true })
    w.preferences.favorites = [1]
    await w.library.start()
    await settle()
    expect(w.readLibrary).not.toHaveBeenCalled()
    expect((cached[0] as Record<string, unknown>).game_configs).toEqual({ game_favorite: true, game_hidden: false })
    expect(w.cache.$persist).toHaveBeenCalled()
    expect(w.library.renderedList.value).toEqual(cached)
    expect(w.library.description.value).toBe('Обновлены 5 часов назад')
  })

  it('a fetched list fills the cache and the preferences, and renders in batches of 56', async () => {
    const list = generateLibrary(130)
    const w = world({ reply: { ok: true, data: list } })
    await w.library.start()
    await settle()
    expect(w.cache.setLibrary).toHaveBeenCalledWith(list, account.last_sync_time)
    expect(w.preferences.syncFromLibrary).toHaveBeenCalledWith(list)
    const shown = w.library.shownList.value!.length
    expect(w.library.renderedList.value).toHaveLength(56)
    w.library.loadNextBatch()
    w.library.loadNextBatch()
    w.library.loadNextBatch()
    expect(w.library.renderedList.value).toHaveLength(shown)
    w.library.search.value = 'буря'
    await settle()
    expect(w.library.renderedList.value.every(r => String(r.title).toLowerCase().includes('буря'))).toBe(true)
  })

  it.each([
    ['a failed request', { ok: false, message: 'Запрос GET user-games/ не удался (500)' }],
    ['a reply that is not a list', { ok: true, data: { error: 'x' } }],
  ])('%s stores nothing and says the library could not be loaded', async (_name, reply) => {
    const w = world({ reply })
    await w.library.start()
    await settle()
    expect(w.cache.setLibrary).not.toHaveBeenCalled()
    expect(w.preferences.syncFromLibrary).not.toHaveBeenCalled()
    expect(w.library.shownList.value).toBeNull()
    expect(w.library.loading.value).toBe(false)
    expect(w.library.failed.value).toBe(true)
  })

  it('an empty library shows the empty state', async () => {
    const w = world({ reply: { ok: true, data: [] } })
    await w.library.start()
    await settle()
    expect(w.library.shownList.value).toEqual([])
    expect(w.library.failed.value).toBe(false)
  })

  it.each([
    ['no answer', { ok: false, status: 0, reason: 'network', message: 'x' }, true],
    ['a server failure', { ok: false, status: 503, reason: 'http', message: 'x' }, true],
    ['an empty answer', { ok: true, data: null }, true],
    ['a read cancelled with its session', { ok: false, status: 0, reason: 'aborted', message: 'x' }, false],
  ])('a failed account read (%s) sends no library request', async (_name, reply, failed) => {
    const w = world()
    const library = useLibrary({ cache: w.cache, preferences: w.preferences, readAccount: async () => reply as never, readLibrary: w.readLibrary })
    await library.start()
    await settle()
    expect(w.readLibrary).not.toHaveBeenCalled()
    expect(library.account.value).toBeNull()
    expect(library.failed.value).toBe(failed)
  })

  it.each([
    ['before the reply came', 'reply'],
    ['while the reply waited for its turn to be stored', 'store'],
  ])('a reply of a session that ended %s is never stored', async (_name, when) => {
    const w = world()
    const session = lifetime()
    let answer!: (reply: unknown) => void
    const readLibrary = vi.fn((signal?: AbortSignal) => new Promise((resolve) => {
      answer = resolve
      signal?.addEventListener('abort', () => resolve({ ok: false, reason: 'aborted' }))
    }))
    const library = useLibrary({ cache: w.cache, preferences: w.preferences, readAccount: async () => ({ ok: true, data: account }) as never, readLibrary: readLibrary as never, session: () => session })
    await library.start()
    await vi.waitFor(() => expect(readLibrary).toHaveBeenCalled())
    expect(library.loading.value).toBe(true)
    if (when === 'reply') session.end()
    answer({ ok: true, data: generateLibrary(3) })
    if (when === 'store') {
      await Promise.resolve()
      session.end()
    }
    await settle()
    expect(w.cache.setLibrary).not.toHaveBeenCalled()
    expect(w.preferences.syncFromLibrary).not.toHaveBeenCalled()
    expect(library.loading.value).toBe(false)
  })
})
