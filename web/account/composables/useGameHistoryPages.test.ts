import { afterEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { stubBackend } from '#core/testing'
import { createGameHistoryPages, HISTORY_LOAD_FAILED, useGameHistoryPages, type PageFetch } from './useGameHistoryPages'

type Reply = Awaited<ReturnType<PageFetch>>

// Each request waits until the test answers it.
function backend() {
  const calls: { page: number, advanced: boolean, answer: (reply: Reply) => Promise<void> }[] = []
  const fetchPage: PageFetch = (page, advanced) => new Promise((resolve) => {
    calls.push({ page, advanced, answer: async (reply) => { resolve(reply); await new Promise(r => setTimeout(r, 0)) } })
  })
  return { calls, fetchPage }
}

const page = (titles: string[], n: number, total: number): Reply =>
  ({ ok: true, data: { results: titles.map(game_title => ({ game_title })), page: n, total_pages: total } })
const titles = (h: ReturnType<typeof createGameHistoryPages>) => h.events.value.map(e => e.game_title)

describe('the own history timeline', () => {
  it('pages through to the last page, appending, and the button state follows', async () => {
    const b = backend()
    const h = createGameHistoryPages(b.fetchPage)
    void h.loadHistoryPage(1)
    expect(h.loading.value).toBe(true)
    await b.calls[0].answer(page(['a'], 1, 3))
    expect([titles(h), h.loading.value, h.hasMore.value]).toEqual([['a'], false, true])

    void h.loadMoreHistory()
    expect([h.loading.value, h.loadingMore.value]).toEqual([false, true])
    await b.calls[1].answer(page(['b'], 2, 3))
    void h.loadMoreHistory()
    await b.calls[2].answer(page(['c'], 3, 3))
    expect(b.calls.map(c => c.page)).toEqual([1, 2, 3])
    expect([titles(h), h.hasMore.value, h.loadingMore.value]).toEqual([['a', 'b', 'c'], false, false])
    await h.loadMoreHistory()
    expect(b.calls).toHaveLength(3)
  })

  it('a switch flipped during a slow further page: the placeholders, then only the new first page', async () => {
    const b = backend()
    const h = createGameHistoryPages(b.fetchPage)
    void h.loadHistoryPage(1)
    await b.calls[0].answer(page(['a'], 1, 2))
    void h.loadMoreHistory()
    h.isAdvanced.value = true
    await nextTick()
    expect(b.calls[2]).toMatchObject({ page: 1, advanced: true })
    expect([h.loading.value, h.loadingMore.value]).toEqual([true, false])

    // The late page arrives while the new load runs, then after it: neither time does it count.
    await b.calls[1].answer(page(['late'], 2, 2))
    expect(h.loading.value).toBe(true)
    await b.calls[2].answer(page(['x'], 1, 1))
    expect([titles(h), h.loading.value, h.hasMore.value]).toEqual([['x'], false, false])
  })

  it('the reply to the latest load decides even when an older one comes last', async () => {
    const b = backend()
    const h = createGameHistoryPages(b.fetchPage)
    void h.loadHistoryPage(1)
    h.isAdvanced.value = true
    await nextTick()
    await b.calls[1].answer(page(['advanced'], 1, 1))
    await b.calls[0].answer(page(['plain'], 1, 4))
    expect([titles(h), h.totalPages.value, h.loading.value]).toEqual([['advanced'], 1, false])
  })

  it.each<[string, Reply, string]>([
    ['a failed request', { ok: false, message: 'Запрос не удался (500)' }, 'Запрос не удался (500)'],
    ['a failure without a message', { ok: false }, HISTORY_LOAD_FAILED],
    ['a reply without a page', { ok: true, data: { detail: 'x' } }, HISTORY_LOAD_FAILED],
  ])('%s keeps the loaded events and shows its message until the next load', async (_name, failure, message) => {
    const b = backend()
    const h = createGameHistoryPages(b.fetchPage)
    void h.loadHistoryPage(1)
    await b.calls[0].answer(page(['a'], 1, 2))
    void h.loadMoreHistory()
    await b.calls[1].answer(failure)
    expect([h.error.value, titles(h), h.page.value, h.loadingMore.value]).toEqual([message, ['a'], 1, false])
    void h.loadHistoryPage(1)
    expect(h.error.value).toBe(null)
  })
})

describe('the own history against the account API', () => {
  afterEach(() => vi.unstubAllGlobals())

  it.each<[string, number, unknown, string]>([
    ['a bare 500 gives the page\'s own text', 500, undefined, HISTORY_LOAD_FAILED],
    ['the backend\'s words are shown as they are', 503, { detail: 'История временно недоступна' }, 'История временно недоступна'],
  ])('%s', async (_name, status, body, shown) => {
    const backend = stubBackend()
    backend.replyOnce(status, body)
    const history = useGameHistoryPages()
    await vi.waitFor(() => expect(history.loading.value).toBe(false))
    expect(history.error.value).toBe(shown)
    expect(history.error.value).not.toMatch(/GET|my-game-history|https?:/)
  })
})
