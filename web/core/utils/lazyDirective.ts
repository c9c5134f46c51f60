// A directive registered for the whole client whose code loads on its first
// use, so that directives a page never uses cost the first route nothing.
// Until the code is there, each element's latest binding is kept; once it has
// loaded, elements still mounted get the directive's set-up calls with it.
import type { DirectiveBinding, ObjectDirective, VNode } from 'vue'

type Hook = Exclude<keyof ObjectDirective, 'deep' | 'getSSRProps'>

export function lazyDirective(load: () => Promise<{ default: ObjectDirective }>): ObjectDirective {
  let real: ObjectDirective | undefined
  let loading: Promise<void> | undefined
  const waiting = new Map<HTMLElement, [DirectiveBinding, VNode]>()

  const start = () => {
    loading ??= load().then((module) => {
      real = module.default
      for (const [el, [binding, vnode]] of waiting) {
        for (const hook of ['created', 'beforeMount', 'mounted'] as const) real[hook]?.(el, binding, vnode, null)
      }
      waiting.clear()
    }, () => {
      // A failed load is tried again by the next element that mounts.
      loading = undefined
    })
  }
  const forward = (hook: Hook) => (el: HTMLElement, binding: DirectiveBinding, vnode: VNode, prev: VNode | null) => {
    if (real) (real[hook] as ((...args: unknown[]) => void) | undefined)?.(el, binding, vnode, prev)
  }

  return {
    created: forward('created'),
    beforeMount: forward('beforeMount'),
    mounted(el, binding, vnode, prev) {
      if (real) return real.mounted?.(el, binding, vnode, prev)
      waiting.set(el, [binding, vnode])
      start()
    },
    beforeUpdate: forward('beforeUpdate'),
    updated(el, binding, vnode, prev) {
      if (real) return real.updated?.(el, binding, vnode, prev)
      if (waiting.has(el)) waiting.set(el, [binding, vnode])
    },
    beforeUnmount: forward('beforeUnmount'),
    unmounted(el, binding, vnode, prev) {
      if (real) return real.unmounted?.(el, binding, vnode, prev)
      waiting.delete(el)
    },
  }
}
