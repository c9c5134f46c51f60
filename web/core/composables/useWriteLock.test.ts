import { describe, it, expect } from 'vitest'
import { useWriteLock } from './useWriteLock'

// A write that ends when the test says.
function heldWrite() {
  let finish!: () => void
  let fail!: (error: Error) => void
  const calls: number[] = []
  const write = () => new Promise<void>((resolve, reject) => {
    calls.push(calls.length)
    finish = resolve
    fail = reject
  })
  return { write, calls, finish: () => finish(), fail: (error: Error) => fail(error) }
}

describe('useWriteLock', () => {
  it('takes no second press while the write is under way, and the next one once it ended', async () => {
    const lock = useWriteLock()
    const held = heldWrite()
    const first = lock.run(held.write)
    void lock.run(held.write)
    void lock.run(held.write)
    expect([held.calls.length, lock.busy()]).toEqual([1, true])
    held.finish()
    await first
    expect(lock.busy()).toBe(false)
    void lock.run(held.write)
    expect(held.calls.length).toBe(2)
  })

  it('a failed write frees the control and hands its failure on', async () => {
    const lock = useWriteLock()
    const held = heldWrite()
    const first = lock.run(held.write)
    held.fail(new Error('down'))
    await expect(first).rejects.toThrow('down')
    expect(lock.busy()).toBe(false)
  })

  it('keys hold apart: one row\'s write leaves another row free', async () => {
    const lock = useWriteLock<number>()
    const held = heldWrite()
    void lock.run(held.write, 1)
    void lock.run(held.write, 1)
    void lock.run(held.write, 2)
    expect([held.calls.length, lock.busy(1), lock.busy(2), lock.busy(3)]).toEqual([2, true, true, false])
  })
})
