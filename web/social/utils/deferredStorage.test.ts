import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { reactive } from 'vue'
import { createDeferredWriter } from './deferredStorage'

let written: Array<[string, string]>
const target = { setItem: (key: string, value: string) => { written.push([key, value]) } }

beforeEach(() => {
  written = []
  vi.useFakeTimers()
})
afterEach(() => vi.useRealTimers())

describe('the deferred writer', () => {
  const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i, nick: `Игрок${i}`, gone: undefined, none: null }))

  it.each([
    ['a long list in slices', { friends: rows(1001), incoming: [], lastFetch: 5 }],
    ['a list of exactly one slice', { friends: rows(400), lastFetch: null }],
    ['reactive members', reactive({ friends: rows(950), outgoing: [{ id: 'x' }] })],
    ['an empty record', {}],
    ['a bare list', rows(3)],
  ])('writes %s as JSON.stringify would, after the task, in one write', async (_name, value) => {
    const writer = createDeferredWriter(() => target, 400)
    writer.schedule('k', value)
    expect(written).toEqual([])
    await vi.runAllTimersAsync()
    expect(written).toEqual([['k', JSON.stringify(value)]])
    expect(JSON.parse(written[0][1])).toEqual(JSON.parse(JSON.stringify(value)))
  })

  it('cuts a long list over several tasks, and a newer value replaces one being written', async () => {
    const writer = createDeferredWriter(() => target, 100)
    writer.schedule('k', { friends: rows(1000) })
    await vi.advanceTimersToNextTimerAsync()
    await vi.advanceTimersToNextTimerAsync()
    expect(written).toEqual([])
    writer.schedule('k', { friends: rows(2) })
    await vi.runAllTimersAsync()
    expect(written).toEqual([['k', JSON.stringify({ friends: rows(2) })]])
  })

  it('flush writes everything pending at once, and a refused write is dropped', async () => {
    const writer = createDeferredWriter(() => target)
    writer.schedule('a', { friends: rows(900) })
    writer.schedule('b', { x: 1 })
    writer.flush()
    expect(written.map(([key]) => key)).toEqual(['a', 'b'])
    expect(writer.pending).toBe(false)
    await vi.runAllTimersAsync()
    expect(written).toHaveLength(2)

    const refusing = createDeferredWriter(() => ({ setItem: () => { throw new Error('QuotaExceededError') } }))
    refusing.schedule('a', { x: 1 })
    await vi.runAllTimersAsync()
    expect(refusing.pending).toBe(false)
  })
})
