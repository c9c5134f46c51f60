import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import { h, nextTick } from 'vue'
import PageHeader from './PageHeader.vue'

// happy-dom lays nothing out: each header reports the height a test gives it,
// and the resize observer is driven by hand.
let height = 0
let observers: FakeObserver[] = []
class FakeObserver {
  observed = new Set<Element>()
  disconnected = false
  constructor(public callback: () => void) { observers.push(this) }
  observe(el: Element) { this.observed.add(el) }
  unobserve(el: Element) { this.observed.delete(el) }
  disconnect() { this.disconnected = true }
}

beforeEach(() => {
  height = 80
  observers = []
  vi.stubGlobal('ResizeObserver', FakeObserver)
  Object.defineProperty(HTMLElement.prototype, 'offsetHeight', { configurable: true, get() { return this.classList.contains('page-header') ? height : 0 } })
})
afterEach(() => { vi.unstubAllGlobals() })

const reserved = (wrapper: ReturnType<typeof mount>) =>
  (wrapper.find('.page-header-wrapper').element as HTMLElement).style.minHeight

describe('PageHeader', () => {
  it('reserves the header height after mounting and follows every kind of change', async () => {
    const wrapper = mount(PageHeader, { props: { title: 'Библиотека' }, attachTo: document.body })
    await nextTick()
    await nextTick()
    expect(reserved(wrapper)).toBe('80px')

    height = 120
    observers[0].callback()
    await nextTick()
    expect(reserved(wrapper)).toBe('120px')

    height = 90
    window.dispatchEvent(new Event('resize'))
    await nextTick()
    expect(reserved(wrapper)).toBe('90px')

    height = 140
    await wrapper.setProps({ description: 'Все игры со всех платформ' })
    await nextTick()
    expect(reserved(wrapper)).toBe('140px')
    expect(wrapper.find('.page-header-description').text()).toBe('Все игры со всех платформ')
    wrapper.unmount()
  })

  it('stops measuring once removed', async () => {
    const wrapper = mount(PageHeader, { props: { title: 'x' }, attachTo: document.body })
    await nextTick()
    const [observer] = observers
    expect(observer.observed.size).toBe(1)
    const removed = vi.spyOn(window, 'removeEventListener')
    wrapper.unmount()
    expect(observer.observed.size).toBe(0)
    expect(observer.disconnected).toBe(true)
    expect(removed.mock.calls.some(([type]) => (type as string) === 'resize')).toBe(true)
  })

  it.each([
    [{}, []],
    [{ tabs: () => h('div', 'tabs') }, ['page-header-tabs']],
    [{ filters: () => h('div', 'filters') }, ['page-header-filters']],
    [{ tabs: () => h('div'), filters: () => h('div') }, ['page-header-tabs', 'page-header-filters']],
  ])('slots %# give only their own regions', (slots, regions) => {
    const wrapper = mount(PageHeader, { props: { title: 't' }, slots })
    const found = ['page-header-tabs', 'page-header-filters'].filter(c => wrapper.find(`.${c}`).exists())
    expect(found).toEqual(regions)
    expect(wrapper.find('.page-header-description').exists()).toBe(false)
  })

  it('takes a custom width and never renders the title as markup', () => {
    const wrapper = mount(PageHeader, { props: { title: '<b>x</b>', customWidth: '600px' } })
    expect((wrapper.find('.page-header').element as HTMLElement).style.getPropertyValue('--page-header-width')).toBe('600px')
    expect(wrapper.find('h1').text()).toBe('<b>x</b>')
  })
})
