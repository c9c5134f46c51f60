// A control that writes takes no second press while its write is under way:
// on a slow line every further press would send the same write again, and
// the page would show its outcome as many times. `busy` drives the control
// (`:loading`, `:disabled`); `run` starts the write unless one of the same
// key is under way. A key tells apart the rows of a list that each write on
// their own (one note's delete does not hold another's).
import { shallowReactive } from 'vue'

const WHOLE = Symbol('whole')

export function useWriteLock<K = never>() {
  const under = shallowReactive(new Set<K | typeof WHOLE>())
  const busy = (key: K | typeof WHOLE = WHOLE): boolean => under.has(key)

  /** Runs the write unless one of its key is under way; resolves once it has ended. */
  async function run(write: () => Promise<unknown>, key: K | typeof WHOLE = WHOLE): Promise<void> {
    if (under.has(key)) return
    under.add(key)
    try {
      await write()
    } finally {
      under.delete(key)
    }
  }

  return { busy, run }
}
