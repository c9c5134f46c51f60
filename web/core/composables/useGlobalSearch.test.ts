import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { effectScope } from 'vue'
import { useGlobalSearch } from './useGlobalSearch'
import { useAuthStore } from '../stores/auth'
import { hitKind, hitPath, hitPicture } from '../utils/globalSearch'
import { stubBackend, type StubBackend, type StubReply, type StubRequest } from '../testing'

// Each request waits until the test answers it; an abort rejects it at once.
interface Call { query: string, opts: StubRequest & { signal: AbortSignal }, resolve: (body: unknown) => void, answer: (reply: StubReply | 'drop') => void }
let calls: Call[]
let backend: StubBackend
const errors = vi.fn()

beforeEach(() => {
  vi.useFakeTimers()
  calls = []
  errors.mockClear()
  backend = stubBackend()
  backend.respond(request => new Promise((answer) => {
    calls.push({ query: request.query.query, opts: request as Call['opts'], answer, resolve: body => answer({ status: 200, body }) })
  }))
  vi.spyOn(console, 'error').mockImplementation(errors)
})
// A search left open would still hold its request when the next test ends
// the session it was sent in, and that request is then asked again there.
const made: (() => void)[] = []
afterEach(() => {
  for (const end of made.splice(0)) end()
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

function setup() {
  const scope = effectScope()
  const search = scope.run(() => useGlobalSearch())!
  made.push(() => { search.dispose(); scope.stop() })
  search.open()
  return search
}

const hit = (title: string) => ({ type: 'game', id: title, url: `/games/${title}`, title })
const settle = () => vi.advanceTimersByTimeAsync(0)

describe('typing', () => {
  it('waits 300 ms after the last change and sends one request for the trimmed text', async () => {
    const s = setup()
    for (const text of ['h', 'ha', ' hal ']) {
      s.text.value = text
      await vi.advanceTimersByTimeAsync(100)
    }
    expect(calls).toHaveLength(0)
    expect(s.panel.value).toBe('searching')
    await vi.advanceTimersByTimeAsync(200)
    expect(calls.map(c => c.query)).toEqual(['hal'])
    expect(backend.last().url).toBe('https://api.test/api/game/search/?query=hal')
  })

  it.each([
    ['', 'empty-hint'],
    ['   ', 'empty-hint'],
    ['h', 'short-hint'],
    [' h  ', 'short-hint'],
  ])('%j sends nothing and shows %s', async (text, panel) => {
    const s = setup()
    s.text.value = text
    await vi.advanceTimersByTimeAsync(1000)
    expect(calls).toHaveLength(0)
    expect(s.panel.value).toBe(panel)
  })

  it('shows the hits of the reply, and a reply without a list as nothing found', async () => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    calls[0].resolve({ results: [hit('a'), hit('b')] })
    await settle()
    expect([s.panel.value, s.hits.value.map(h => h.title), s.searching.value]).toEqual(['hits', ['a', 'b'], false])
    s.text.value = 'halo'
    await vi.advanceTimersByTimeAsync(300)
    calls[1].resolve({ detail: 'x' })
    await settle()
    expect(s.panel.value).toBe('nothing')
  })
})

describe('one current request', () => {
  it('a newer search cancels the older one silently; its late reply is never applied', async () => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    s.text.value = 'halo'
    await vi.advanceTimersByTimeAsync(300)
    expect(calls[0].opts.signal.aborted).toBe(true)
    calls[1].resolve({ results: [hit('Halo')] })
    calls[0].resolve({ results: [hit('Half-Life')] })
    await settle()
    expect(s.hits.value.map(h => h.title)).toEqual(['Halo'])
    expect([s.error.value, s.searching.value]).toEqual(['', false])
    expect(errors).not.toHaveBeenCalled()
  })

  it('the current reply arriving during a newer debounce wait is shown until the newer search starts', async () => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    s.text.value = 'halo'
    calls[0].resolve({ results: [hit('Half-Life')] })
    await settle()
    expect([s.hits.value.length, s.searching.value]).toEqual([1, false])
    await vi.advanceTimersByTimeAsync(300)
    expect(calls.map(c => c.query)).toEqual(['hal', 'halo'])
  })

  it('emptying the text cancels the request in flight and shows the first hint', async () => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    s.text.value = ''
    expect(calls[0].opts.signal.aborted).toBe(true)
    await settle()
    expect([s.panel.value, s.hits.value, s.searching.value]).toEqual(['empty-hint', [], false])
  })

  it.each([
    ['a server error', { status: 500 } as const, 500],
    ['a refused token', { status: 401 } as const, 401],
    ['no network', 'drop' as const, 0],
  ])('%s shows the failure text, logs it and leaves the session alone', async (_name, failure, status) => {
    useAuthStore().setToken('tok')
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    calls[0].answer(failure)
    await settle()
    expect([s.panel.value, s.error.value, s.hits.value]).toEqual(['error', 'Не удалось выполнить поиск', []])
    expect(errors).toHaveBeenCalledWith('Global search error:', expect.objectContaining({ status }))
    expect(useAuthStore().accessToken).toBe('tok')
    s.text.value = 'hal '
    expect(s.error.value).toBe('')
  })

  it.each([
    [null, {}],
    ['tok', { Authorization: 'Bearer tok' }],
  ])('with token %j the request carries %j and no other header', async (token, headers) => {
    if (token) useAuthStore().setToken(token)
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    expect(calls[0].opts.headers).toEqual(headers)
  })
})

describe('the panel', () => {
  it('closing cancels the timer and the request, clears the hits and keeps the text', async () => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    s.text.value = 'halo'
    s.close()
    await vi.advanceTimersByTimeAsync(1000)
    expect(calls).toHaveLength(1)
    expect(calls[0].opts.signal.aborted).toBe(true)
    expect([s.isOpen.value, s.text.value, s.hits.value, s.searching.value]).toEqual([false, 'halo', [], false])
  })

  it.each([
    [false, false],
    [true, true],
  ])('a lost focus with the pointer over the panel %s leaves it open: %s', async (over, open) => {
    const s = setup()
    s.pointerOver.value = over
    s.onBlur()
    await vi.advanceTimersByTimeAsync(149)
    expect(s.isOpen.value).toBe(true)
    await vi.advanceTimersByTimeAsync(1)
    expect(s.isOpen.value).toBe(open)
  })

  // Opened again on the text it was closed with: what happened to that text's
  // search before the close; the panel at once, and whether it is searched again.
  it.each([
    ['its hits were shown', 'hits', false, () => calls[0].resolve({ results: [hit('a')] })],
    ['its reply was an empty list', 'nothing', false, () => calls[0].resolve({ results: [] })],
    ['it was closed with the request in flight', 'searching', true, () => {}],
    ['its search failed', 'searching', true, () => calls[0].answer({ status: 500 })],
    ['the player signed in since', 'searching', true, () => { calls[0].resolve({ results: [hit('a')] }); useAuthStore().setToken('tok') }],
  ])('when %s, it shows %s and searches again: %s', async (_name, atOnce, again, before) => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    before()
    await settle()
    s.close()
    s.open()
    expect(s.panel.value).toBe(atOnce)
    await vi.advanceTimersByTimeAsync(299)
    expect(calls).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(1)
    expect(calls.map(c => c.query)).toEqual(again ? ['hal', 'hal'] : ['hal'])
  })

  it('closed during the wait of a changed text, it searches that text on opening, not the older hits', async () => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    calls[0].resolve({ results: [hit('a')] })
    s.text.value = 'halo'
    s.close()
    s.open()
    expect(s.panel.value).toBe('searching')
    await vi.advanceTimersByTimeAsync(300)
    expect(calls.map(c => c.query)).toEqual(['hal', 'halo'])
  })

  it('the clear button empties the text, stops the search and keeps the panel open', async () => {
    const s = setup()
    s.text.value = 'hal'
    await vi.advanceTimersByTimeAsync(300)
    s.clear()
    expect(calls[0].opts.signal.aborted).toBe(true)
    expect([s.isOpen.value, s.text.value, s.panel.value]).toEqual([true, '', 'empty-hint'])
  })
})

describe('hits', () => {
  it.each([
    ['/games/12', '/games/12'],
    ['/achievements/5?tab=1', '/achievements/5?tab=1'],
    ['//evil.example', null],
    ['/\\evil.example', null],
    ['https://evil.example/games/1', null],
    ['javascript:alert(1)', null],
    ['/\t/evil.example', null],
    ['games/12', null],
    [undefined, null],
  ])('the url %j is followed as %j', (url, path) => {
    expect(hitPath({ url } as { url: string })).toBe(path)
  })

  it.each([
    [{ type: 'achievement', game_title: 'Portal' }, 'Достижение • Portal'],
    [{ type: 'game' }, 'Игра'],
    [{ type: 'dlc', game_title: 'Portal' }, 'Игра'],
  ])('%j is shown as %j', (h, kind) => {
    expect(hitKind(h)).toBe(kind)
  })

  it.each([
    ['/media/a.png', 'https://api.test/media/a.png'],
    ['media/a.png', 'https://api.test/media/a.png'],
    ['http://cdn.test/a.png', 'https://cdn.test/a.png'],
    ['https://cdn.test/a.png', 'https://cdn.test/a.png'],
    ['', '/img/no_image.png'],
    [null, '/img/no_image.png'],
    [42, '/img/no_image.png'],
  ])('the picture %j is drawn from %j', (image, src) => {
    expect(hitPicture(image)).toBe(src)
  })
})
