import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick } from 'vue'
import { mount } from '@vue/test-utils'
import { useReveal } from './useReveal'

// A stand-in observer that the test drives.
class FakeObserver {
  static last: FakeObserver | null = null
  observed = new Set<Element>()
  disconnected = false
  constructor(public callback: IntersectionObserverCallback, public options: IntersectionObserverInit) { FakeObserver.last = this }
  observe(e: Element) { this.observed.add(e) }
  unobserve(e: Element) { this.observed.delete(e) }
  disconnect() { this.disconnected = true }
  report(element: Element, isIntersecting: boolean) {
    this.callback([{ target: element, isIntersecting } as IntersectionObserverEntry], this as unknown as IntersectionObserver)
  }
}

const Host = defineComponent({
  setup() { useReveal(); return () => h('div', [h('p', { class: 'reveal', id: 'a' }), h('p', { class: 'reveal', id: 'b' }), h('p', { id: 'c' })]) },
})

const reduced = (on: boolean) =>
  vi.spyOn(window, 'matchMedia').mockImplementation(query => ({ matches: on && query === '(prefers-reduced-motion: reduce)' }) as MediaQueryList)

const classes = () => ['a', 'b', 'c'].map(id => document.getElementById(id)!.classList.contains('revealed'))

beforeEach(() => { FakeObserver.last = null })
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks(); document.body.innerHTML = '' })

describe('reveal', () => {
  it('watches the marked blocks after a tick and reveals each once', async () => {
    vi.stubGlobal('IntersectionObserver', FakeObserver)
    reduced(false)
    const wrapper = mount(Host, { attachTo: document.body })
    const observer = FakeObserver.last!
    expect(observer.options).toEqual({ threshold: 0.12, rootMargin: '0px 0px -8% 0px' })
    await nextTick()
    expect(observer.observed.size).toBe(2)
    const a = document.getElementById('a')!
    observer.report(a, false)
    expect(classes()).toEqual([false, false, false])
    observer.report(a, true)
    expect(classes()).toEqual([true, false, false])
    expect(observer.observed.has(a)).toBe(false)
    wrapper.unmount()
    expect(observer.disconnected).toBe(true)
  })

  it.each([
    ['reduced motion', true, true],
    ['no intersection observer', false, false],
  ])('%s: every marked block at once', (_, reduce, hasObserver) => {
    if (hasObserver) vi.stubGlobal('IntersectionObserver', FakeObserver)
    else vi.stubGlobal('IntersectionObserver', undefined)
    reduced(reduce)
    const wrapper = mount(Host, { attachTo: document.body })
    expect(classes()).toEqual([true, true, false])
    expect(FakeObserver.last).toBeNull()
    wrapper.unmount()
  })
})
