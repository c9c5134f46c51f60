import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { defineComponent, nextTick, ref, type Ref } from 'vue'
import { mount } from '@vue/test-utils'
import { useGrowingList } from './useGrowingList'

let frames: FrameRequestCallback[] = []
beforeEach(() => {
  frames = []
  vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb))
  vi.stubGlobal('cancelAnimationFrame', () => { frames = [] })
})
afterEach(() => { vi.unstubAllGlobals() })

// Runs frame pairs until nothing more is asked for.
async function framePairs(n = Infinity) {
  for (let i = 0; i < 2 * n && frames.length > 0; i++) {
    const due = frames
    frames = []
    for (const cb of due) cb(0)
    await nextTick()
  }
}

const numbers = (n: number, from = 0) => Array.from({ length: n }, (_, i) => from + i)

function grow(items: Ref<readonly number[]>, size: number | Ref<number>) {
  let list!: ReturnType<typeof useGrowingList<number>>
  mount(defineComponent({ setup() { list = useGrowingList(items, size); return () => null } }))
  // Drawn rows: fresh blocks, then the stale ones still held.
  const fresh = () => list.blocks.value.slice(0, list.fresh.value).flat()
  const stale = () => list.blocks.value.slice(list.fresh.value)
  return { list, fresh, stale }
}

describe('useGrowingList', () => {
  it('draws one block, then one more per frame pair until the list is drawn', async () => {
    const { list, fresh } = grow(ref(numbers(25)), 10)
    expect(fresh()).toEqual(numbers(10))
    await framePairs(1)
    expect(fresh()).toEqual(numbers(20))
    await framePairs()
    expect(fresh()).toEqual(numbers(25))
    expect(list.blocks.value).toHaveLength(3)
  })

  it('keeps the blocks of a long earlier list drawn as stale, with their rows, and takes them down from the end', async () => {
    const items = ref(numbers(5000))
    const { list, fresh, stale } = grow(items, 100)
    await framePairs()
    expect(fresh()).toEqual(numbers(5000))
    const drawn = list.blocks.value

    items.value = numbers(700, 10_000)
    await nextTick()
    expect(fresh()).toEqual(numbers(100, 10_000))
    // 1,200 rows go at once; the other 3,700 wait hidden, each block as it was.
    expect(stale()).toHaveLength(37)
    expect(stale()[0]).toBe(drawn[1])
    await framePairs(1)
    expect(fresh()).toEqual(numbers(200, 10_000))
    expect(stale()).toHaveLength(24)
    await framePairs()
    expect(stale()).toEqual([])
    expect(fresh()).toEqual(numbers(700, 10_000))
  })

  it('takes a short earlier list down at once', async () => {
    const items = ref(numbers(300))
    const { fresh, stale } = grow(items, 100)
    await framePairs()
    items.value = numbers(50, 1000)
    await nextTick()
    expect(stale()).toEqual([])
    expect(fresh()).toEqual(numbers(50, 1000))
  })

  it.each([
    ['a row removed', (list: number[]) => list.slice(1)],
    ['the same rows again', (list: number[]) => [...list]],
  ])('after %s keeps the first rows fresh', async (_, change) => {
    const items = ref(numbers(3000))
    const { fresh, stale } = grow(items, 50)
    await framePairs()
    const next = change(numbers(3000))
    items.value = next
    await nextTick()
    expect(fresh()).toEqual(next.slice(0, 300))
    expect(stale().length).toBeGreaterThan(0)
    await framePairs()
    expect(fresh()).toEqual(next)
    expect(stale()).toEqual([])
  })

  it('cuts the list again when the block size changes, keeping the first rows fresh', async () => {
    const size = ref(10)
    const { list, fresh } = grow(ref(numbers(95)), size)
    await framePairs()
    size.value = 30
    await nextTick()
    expect(list.blocks.value.slice(0, list.fresh.value).map(b => b.length)).toEqual([30, 30, 30, 5].slice(0, list.fresh.value))
    await framePairs()
    expect(fresh()).toEqual(numbers(95))
    expect(list.blocks.value.map(b => b.length)).toEqual([30, 30, 30, 5])
  })
})
