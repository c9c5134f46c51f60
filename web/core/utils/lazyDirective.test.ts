import { describe, expect, it } from 'vitest'
import type { DirectiveBinding, ObjectDirective, VNode } from 'vue'
import { lazyDirective } from './lazyDirective'

function recorder() {
  const calls: string[] = []
  const hook = (name: string) => (el: HTMLElement, binding: DirectiveBinding) => { calls.push(`${name} ${el.id}=${binding.value}`) }
  const real: ObjectDirective = Object.fromEntries(
    ['created', 'beforeMount', 'mounted', 'beforeUpdate', 'updated', 'beforeUnmount', 'unmounted'].map(n => [n, hook(n)]))
  let release!: () => void
  let loads = 0
  const load = () => { loads++; return new Promise<{ default: ObjectDirective }>((resolve) => { release = () => resolve({ default: real }) }) }
  return { calls, load, release: () => release(), loads: () => loads }
}

const el = (id: string) => Object.assign(document.createElement('span'), { id })
const binding = (value: string) => ({ value }) as DirectiveBinding
const vnode = {} as VNode
const settle = () => new Promise(resolve => setTimeout(resolve, 0))

describe('lazyDirective', () => {
  it('loads once on the first mount and sets up the elements still there with their latest binding', async () => {
    const r = recorder()
    const d = lazyDirective(r.load)
    const [a, b] = [el('a'), el('b')]
    d.created!(a, binding('1'), vnode, null)
    d.mounted!(a, binding('1'), vnode, null)
    d.mounted!(b, binding('x'), vnode, null)
    d.updated!(a, binding('2'), vnode, null)
    d.unmounted!(b, binding('x'), vnode, null)
    expect(r.loads()).toBe(1)
    expect(r.calls).toEqual([])
    r.release()
    await settle()
    expect(r.calls).toEqual(['created a=2', 'beforeMount a=2', 'mounted a=2'])
    // From now on every call goes straight through.
    d.updated!(a, binding('3'), vnode, null)
    d.unmounted!(a, binding('3'), vnode, null)
    expect(r.calls.slice(3)).toEqual(['updated a=3', 'unmounted a=3'])
  })

  it('tries again on the next mount after a failed load', async () => {
    let tries = 0
    const d = lazyDirective(() => { tries++; return Promise.reject(new Error('offline')) })
    d.mounted!(el('a'), binding('1'), vnode, null)
    await settle()
    d.mounted!(el('b'), binding('1'), vnode, null)
    expect(tries).toBe(2)
  })
})
