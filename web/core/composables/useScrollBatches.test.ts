import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { defineComponent, h, nextTick, ref, shallowRef, type Ref } from 'vue'
import { mount } from '@vue/test-utils'
import { useScrollBatches, withinReach } from './useScrollBatches'

// One observer at a time: the test says when the marker crosses its edge.
let observed: Element[] = []
let report: (() => void) | null = null
class FakeObserver {
  constructor(callback: () => void) { report = callback }
  observe(el: Element) { observed.push(el) }
  unobserve(el: Element) { observed = observed.filter(e => e !== el) }
  disconnect() { observed = [] }
}

// Where the marker stands: in the window's view, far below it, or not laid out.
type Place = 'near' | 'far' | 'hidden'
let place: Place = 'near'
function standAt(el: Element) {
  el.getClientRects = () => (place === 'hidden' ? [] : [{}]) as unknown as DOMRectList
  el.getBoundingClientRect = () => ({ top: place === 'far' ? 5000 : 100, bottom: place === 'far' ? 5001 : 101 }) as DOMRect
}

beforeEach(() => {
  observed = []
  report = null
  place = 'near'
  vi.stubGlobal('IntersectionObserver', FakeObserver)
})
afterEach(() => { vi.unstubAllGlobals() })

const numbers = (n: number, from = 0) => Array.from({ length: n }, (_, i) => ({ n: from + i }))

// A list drawn as the page would: the shown rows, then the marker while more are left.
function draw(items: Ref<readonly { n: number }[]>, size: number, key?: (item: { n: number }) => unknown) {
  let batches!: ReturnType<typeof useScrollBatches<{ n: number }>>
  mount(defineComponent({
    setup() {
      batches = useScrollBatches(items, size, key)
      return () => h('div', [
        ...batches.shown.value.map(item => h('p', { key: item.n }, String(item.n))),
        batches.more.value ? h('i', { ref: (el) => { if (el) standAt(el as Element); batches.marker.value = el as HTMLElement | null } }) : null,
      ])
    },
  }))
  const shown = () => batches.shown.value.map(item => item.n)
  return { batches, shown }
}

// The observer reports, then the page draws what that pulled in.
async function crossing() {
  report?.()
  await nextTick()
  await nextTick()
}

describe('useScrollBatches', () => {
  it('draws a batch, then one more each time the marker comes within reach, until the list is drawn', async () => {
    const { batches, shown } = draw(ref(numbers(25)), 10)
    await nextTick()
    expect(shown()).toHaveLength(10)
    expect(observed).toHaveLength(1)
    await crossing()
    expect(shown()).toHaveLength(20)
    await crossing()
    expect(shown()).toEqual(numbers(25).map(i => i.n))
    expect(batches.more.value).toBe(false)
  })

  it.each<[Place, number]>([['far', 10], ['hidden', 10], ['near', 20]])('a marker %s of the view: %i drawn after the observer speaks', async (where, drawn) => {
    const { shown } = draw(ref(numbers(25)), 10)
    await nextTick()
    place = where
    await crossing()
    expect(shown()).toHaveLength(drawn)
  })

  it('a new list starts again at its first batch; a list grown at its end keeps what was drawn', async () => {
    const first = numbers(30)
    const items = shallowRef<readonly { n: number }[]>(first)
    const { shown } = draw(items, 10)
    await nextTick()
    await crossing()
    expect(shown()).toHaveLength(20)
    items.value = [...first, ...numbers(30, 30)]
    await nextTick()
    expect(shown()).toHaveLength(20)
    items.value = numbers(30, 100)
    await nextTick()
    expect(shown()).toEqual(numbers(10, 100).map(i => i.n))
  })

  it('the same list stored shorter keeps the reader\'s place; an empty one starts again', async () => {
    const items = shallowRef<readonly { n: number }[]>(numbers(40))
    const { shown } = draw(items, 10, item => item.n)
    await nextTick()
    await crossing()
    await crossing()
    expect(shown()).toHaveLength(30)
    // A save's stored list, without two records of the middle.
    items.value = numbers(40).filter(item => item.n !== 5 && item.n !== 6)
    await nextTick()
    expect(shown()).toHaveLength(30)
    items.value = numbers(25)
    await nextTick()
    expect(shown()).toHaveLength(25)
    items.value = []
    await nextTick()
    items.value = numbers(40)
    await nextTick()
    expect(shown()).toHaveLength(10)
  })

  it('with a key, the same list read again as new objects keeps what was drawn; another first item starts again', async () => {
    for (const [key, drawn] of [[undefined, 10], [(item: { n: number }) => item.n, 20]] as const) {
      const items = shallowRef<readonly { n: number }[]>(numbers(30))
      const { shown } = draw(items, 10, key)
      await nextTick()
      await crossing()
      expect(shown()).toHaveLength(20)
      items.value = numbers(30)
      await nextTick()
      expect(shown(), key ? 'keyed' : 'by object').toHaveLength(drawn)
    }
    const items = shallowRef<readonly { n: number }[]>(numbers(30))
    const { shown } = draw(items, 10, item => item.n)
    await nextTick()
    await crossing()
    items.value = numbers(30, 1)
    await nextTick()
    expect(shown()).toHaveLength(10)
  })

  it('a short list is drawn whole, with no marker', async () => {
    const { batches, shown } = draw(ref(numbers(3)), 10)
    await nextTick()
    expect([shown(), batches.more.value, observed]).toEqual([[0, 1, 2], false, []])
  })
})

describe('withinReach', () => {
  it('reads where the element stands now; one not laid out is in nobody\'s reach', () => {
    const el = document.createElement('i')
    standAt(el)
    expect(withinReach(el, null)).toBe(true)
    place = 'far'
    expect(withinReach(el, null)).toBe(false)
    place = 'hidden'
    expect(withinReach(el, null)).toBe(false)
    expect(withinReach(null, null)).toBe(false)
  })
})
