// Writes of large kept state to browser storage, made outside the task that
// changed the state and cut into slices: a list of thousands of rows is
// turned into JSON a few hundred rows per task, then written at once. The
// text is the same as JSON.stringify of the whole value. A newer value for
// the same key replaces one still being written; `flush` writes everything
// pending at once (sign-out, the page going away).
import { toRaw } from 'vue'

export interface StorageTarget {
  setItem: (key: string, value: string) => void
}

const raw = (value: unknown) => JSON.stringify(value, (_key, v) => (v !== null && typeof v === 'object' ? toRaw(v) : v))

// The pieces of one value's JSON text: a list member comes in slices.
function* pieces(value: unknown, rowsPerSlice: number): Generator<string> {
  const record = toRaw(value)
  if (record === null || typeof record !== 'object' || Array.isArray(record)) {
    yield raw(record)
    return
  }
  yield '{'
  let first = true
  for (const [name, member] of Object.entries(record)) {
    if (member === undefined || typeof member === 'function') continue
    yield `${first ? '' : ','}${JSON.stringify(name)}:`
    first = false
    const list = toRaw(member)
    if (!Array.isArray(list) || list.length <= rowsPerSlice) {
      yield raw(list)
      continue
    }
    for (let i = 0; i < list.length; i += rowsPerSlice) {
      // The inner text of a slice: its rows without the brackets.
      const slice = raw(list.slice(i, i + rowsPerSlice)).slice(1, -1)
      yield `${i === 0 ? '[' : ','}${slice}`
    }
    yield ']'
  }
  yield '}'
}

export function createDeferredWriter(storage: () => StorageTarget, rowsPerSlice = 400) {
  const jobs = new Map<string, { value: unknown, parts: string[], source: Generator<string> | null }>()
  let timer: ReturnType<typeof setTimeout> | null = null

  function write(key: string, text: string) {
    try { storage().setItem(key, text) } catch { /* refused: the state goes on from memory */ }
  }

  function step() {
    timer = null
    const [key, job] = jobs.entries().next().value ?? []
    if (!key || !job) return
    job.source ??= pieces(job.value, rowsPerSlice)
    const next = job.source.next()
    if (next.done) {
      jobs.delete(key)
      write(key, job.parts.join(''))
    } else {
      job.parts.push(next.value)
    }
    if (jobs.size > 0) timer = setTimeout(step, 0)
  }

  return {
    schedule(key: string, value: unknown): void {
      jobs.delete(key)
      jobs.set(key, { value, parts: [], source: null })
      timer ??= setTimeout(step, 0)
    },
    flush(): void {
      if (timer !== null) clearTimeout(timer)
      timer = null
      for (const [key, job] of jobs) write(key, raw(job.value))
      jobs.clear()
    },
    get pending(): boolean {
      return jobs.size > 0
    },
  }
}
