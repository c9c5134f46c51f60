import { describe, it, expect } from 'vitest'
import { LIBRARY_PART_SIZE, createLibrarySerializer, type PartStorage } from './libraryStorage'

function memory(): PartStorage & { map: Map<string, string> } {
  const map = new Map<string, string>()
  return {
    map,
    getItem: key => map.get(key) ?? null,
    setItem: (key, value) => { map.set(key, value) },
    removeItem: (key) => { map.delete(key) },
    keys: () => [...map.keys()],
  }
}

// Tasks run only when asked, as the page's task queue would.
function tasks() {
  const queue: Array<() => void> = []
  return { schedule: (t: () => void) => { queue.push(t) }, runAll: () => { while (queue.length) queue.shift()!() }, queue }
}

const records = (n: number) => Array.from({ length: n }, (_, i) => ({ game_id: i, title: `Игра ${i}` }))
const metadata = { lastFetched: 1, serverSyncTime: null, cacheTTL: 5 }

describe('the library serializer', () => {
  it.each([0, 1, LIBRARY_PART_SIZE, LIBRARY_PART_SIZE + 1, 1234])('%i records come back whole', (n) => {
    const storage = memory()
    const queue = tasks()
    const serializer = createLibrarySerializer(storage, queue.schedule)
    const text = serializer.serialize({ library: records(n), metadata })
    queue.runAll()
    expect(serializer.deserialize(text)).toEqual({ library: records(n), metadata })
    expect(storage.keys().filter(k => k.startsWith('games:'))).toHaveLength(n > LIBRARY_PART_SIZE ? Math.ceil(n / LIBRARY_PART_SIZE) : 0)
  })

  it('writes one part per task, the text itself at once', () => {
    const storage = memory()
    const queue = tasks()
    const text = createLibrarySerializer(storage, queue.schedule).serialize({ library: records(1200), metadata })
    expect(JSON.parse(text).library).toMatchObject({ parts: 3, length: 1200 })
    expect(storage.map.size).toBe(0)
    queue.queue.shift()!()
    expect(storage.map.size).toBe(1)
  })

  it.each([
    ['a part never written', (s: ReturnType<typeof memory>) => s.map.delete([...s.map.keys()][1])],
    ['a part that does not parse', (s: ReturnType<typeof memory>) => s.map.set([...s.map.keys()][0], '[{')],
    ['a part of another shape', (s: ReturnType<typeof memory>) => s.map.set([...s.map.keys()][0], '{}')],
  ])('%s makes the library empty', (_name, spoil) => {
    const storage = memory()
    const queue = tasks()
    const serializer = createLibrarySerializer(storage, queue.schedule)
    const text = serializer.serialize({ library: records(1100), metadata })
    queue.runAll()
    spoil(storage)
    expect(serializer.deserialize(text)).toEqual({ library: [], metadata })
  })

  it('a newer write stops the older one and removes its parts', () => {
    const storage = memory()
    const queue = tasks()
    const serializer = createLibrarySerializer(storage, queue.schedule)
    serializer.serialize({ library: records(1100), metadata })
    queue.queue.shift()!()
    const newer = serializer.serialize({ library: records(600), metadata })
    queue.runAll()
    expect(storage.keys()).toHaveLength(2)
    expect(serializer.deserialize(newer).library).toEqual(records(600))
    serializer.serialize({ library: [], metadata })
    expect(storage.keys()).toHaveLength(0)
  })
})
