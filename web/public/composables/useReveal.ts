// Fades the page's marked blocks in as they scroll into view, once each, by
// adding "revealed". Call during a component's set-up: it hooks into its mount.
import { nextTick, onBeforeUnmount, onMounted } from 'vue'

export const REVEALED = 'revealed'

function revealAll(selector: string): void {
  for (const element of document.querySelectorAll(selector)) element.classList.add(REVEALED)
}

const prefersReducedMotion = () =>
  typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches

export function useReveal(selector = '.reveal'): void {
  let observer: IntersectionObserver | null = null

  onMounted(() => {
    if (typeof window === 'undefined') return
    if (typeof window.IntersectionObserver !== 'function' || prefersReducedMotion()) {
      revealAll(selector)
      return
    }
    const watcher = new IntersectionObserver((entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue
        entry.target.classList.add(REVEALED)
        watcher.unobserve(entry.target)
      }
    }, { threshold: 0.12, rootMargin: '0px 0px -8% 0px' })
    observer = watcher
    // The page's blocks are all in the document after this tick; later ones are not watched.
    nextTick(() => {
      if (observer !== watcher) return
      for (const element of document.querySelectorAll(selector)) watcher.observe(element)
    })
  })

  onBeforeUnmount(() => {
    observer?.disconnect()
    observer = null
  })
}
