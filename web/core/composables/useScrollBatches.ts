// A long list drawn a batch at a time as the reader scrolls: the first batch
// at once, the next whenever the marker after the drawn rows comes within
// reach of the visible part of its scrolling area. Drawing a reply of tens of
// thousands of rows at once holds the page for seconds; nobody reads them
// all before scrolling. A list in a panel that is not shown draws its first
// batch only and goes on once the panel shows.
//
// The page puts the marker (`ref="marker"`) after the drawn rows while
// `more` holds, and draws `shown`.
import { computed, onBeforeUnmount, ref, toRaw, watch, type Ref } from 'vue'

export const SCROLL_BATCH = 50
// How near the visible area the marker pulls in the next batch, in pixels.
export const BATCH_REACH = 200

/** The nearest ancestor that scrolls; none: the window scrolls. */
export function scrollingAncestor(el: Element | null): HTMLElement | null {
  for (let node = el?.parentElement; node; node = node.parentElement) {
    if (/(auto|scroll)/.test(getComputedStyle(node).overflowY)) return node
  }
  return null
}

/**
 * Whether the element stands within `reach` of the scrolling area's visible
 * part, read now: an observer's entry can be a frame old. An element that is
 * not laid out (inside a hidden panel) is in nobody's reach.
 */
export function withinReach(el: Element | null, scroller: Element | null, reach = BATCH_REACH): boolean {
  if (!el || el.getClientRects().length === 0) return false
  const box = el.getBoundingClientRect()
  const view = scroller?.getBoundingClientRect() ?? { top: 0, bottom: window.innerHeight }
  return box.top <= view.bottom + reach && box.bottom >= view.top - reach
}

/**
 * `key` names an item across replies: a list read again whole (the stored
 * state after a save) is the same list when its first item keeps its key.
 * Without one, an item is the same object.
 */
export function useScrollBatches<T>(items: Ref<readonly T[]>, size = SCROLL_BATCH, key: (item: T) => unknown = toRaw) {
  const count = ref(size)
  const more = computed(() => items.value.length > count.value)
  const shown = computed(() => (more.value ? items.value.slice(0, count.value) : items.value))
  const marker = ref<HTMLElement | null>(null)

  // A new list starts again at its first batch; the same list again (its
  // first item kept), grown at its end (a further page) or shorter (the
  // stored list after a save dropped some), keeps the reader's place.
  watch(items, (list, old) => {
    const kept = old !== undefined && old.length > 0 && list.length > 0 && key(list[0]) === key(old[0])
    if (!kept) count.value = size
  })

  let observer: IntersectionObserver | null = null
  let scroller: HTMLElement | null = null
  const pull = () => {
    if (more.value && withinReach(marker.value, scroller)) count.value += size
  }

  // The marker comes and goes with `more`; the observer is made for the
  // first one, whose scrolling area it watches. An observer speaks only when
  // the marker crosses its edge, so it is asked again after every batch: a
  // marker still in reach pulls the next one.
  const observe = (el: HTMLElement | null, old?: HTMLElement | null) => {
    if (old && old !== el) observer?.unobserve(old)
    if (!el || typeof IntersectionObserver === 'undefined') return
    if (!observer) {
      scroller = scrollingAncestor(el)
      observer = new IntersectionObserver(pull, { root: scroller, rootMargin: `${BATCH_REACH}px` })
    }
    observer.unobserve(el)
    observer.observe(el)
  }
  watch(marker, (el, old) => observe(el, old), { flush: 'post' })
  watch(() => shown.value.length, () => observe(marker.value), { flush: 'post' })

  onBeforeUnmount(() => {
    observer?.disconnect()
    observer = null
  })

  return { shown, more, marker }
}
