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
// The hooks' own types differ in their last argument; the wrapper takes them all alike.
const call = (d: ObjectDirective, hook: string, ...args: unknown[]) => (d[hook as 'mounted'] as unknown as (...a: unknown[]) => void)(...args)
const settle = () => new Promise(resolve => setTimeout(resolve, 0))

describe('lazyDirective', () => {
  it('loads once on the first mount and sets up the elements still there with their latest binding', async () => {
    const r = recorder()
    const d = lazyDirective(r.load)
    const [a, b] = [el('a'), el('b')]
    call(d, 'created', a, binding('1'), vnode, null)
    call(d, 'mounted', a, binding('1'), vnode, null)
    call(d, 'mounted', b, binding('x'), vnode, null)
    call(d, 'updated', a, binding('2'), vnode, null)
    call(d, 'unmounted', b, binding('x'), vnode, null)
    expect(r.loads()).toBe(1)
    expect(r.calls).toEqual([])
    r.release()
    await settle()
    expect(r.calls).toEqual(['created a=2', 'beforeMount a=2', 'mounted a=2'])
    // From now on every call goes straight through.
    call(d, 'updated', a, binding('3'), vnode, null)
    call(d, 'unmounted', a, binding('3'), vnode, null)
    expect(r.calls.slice(3)).toEqual(['updated a=3', 'unmounted a=3'])
  })

  it('tries again on the next mount after a failed load', async () => {
    let tries = 0
    const d = lazyDirective(() => { tries++; return Promise.reject(new Error('offline')) })
    call(d, 'mounted', el('a'), binding('1'), vnode, null)
    await settle()
    call(d, 'mounted', el('b'), binding('1'), vnode, null)
    expect(tries).toBe(2)
  })
})
