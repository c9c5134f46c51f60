// How the games store keeps its copy in localStorage. One write of a large
// library costs the page hundreds of milliseconds (the text is made and
// stored in one go), so a library of more than one part goes into parts of
// 500 records under "games:<generation>:<n>", each written in a task of its
// own, while "games" holds the metadata and names the parts. A part that is
// missing or does not parse (a write refused, a page closed mid-way) makes
// the stored library empty: never valid, so the next visit fetches it again.

import { localStore, safe } from '#core/utils/persistence'

export const LIBRARY_PART_SIZE = 500
const PART_PREFIX = 'games:'

export interface StoredParts {
  generation: string
  parts: number
  length: number
}

export interface PartStorage {
  getItem: (key: string) => string | null
  setItem: (key: string, value: string) => void
  removeItem: (key: string) => void
  keys: () => string[]
}

const partKey = (generation: string, index: number) => `${PART_PREFIX}${generation}:${index}`

function isStoredParts(value: unknown): value is StoredParts {
  const v = value as StoredParts
  return typeof v === 'object' && v !== null && typeof v.generation === 'string'
    && Number.isInteger(v.parts) && v.parts >= 0 && Number.isInteger(v.length) && v.length >= 0
}

export function createLibrarySerializer(
  storage: PartStorage = localStore,
  schedule: (task: () => void) => void = (task) => { setTimeout(task, 0) },
) {
  let current = ''
  let counter = 0

  function removeParts(except: string) {
    for (const key of storage.keys()) {
      if (key.startsWith(PART_PREFIX) && !key.startsWith(`${PART_PREFIX}${except}:`)) storage.removeItem(key)
    }
  }

  function serialize(state: Record<string, unknown>): string {
    const library = Array.isArray(state.library) ? state.library : []
    // Older parts are useless once "games" names new ones; removing them first
    // keeps two copies from meeting the storage quota.
    if (library.length <= LIBRARY_PART_SIZE) {
      current = ''
      removeParts('')
      return JSON.stringify({ ...state, library })
    }
    const generation = `${Date.now().toString(36)}${(counter++).toString(36)}`
    current = generation
    removeParts(generation)
    const records = library.slice()
    const parts = Math.ceil(records.length / LIBRARY_PART_SIZE)
    let index = 0
    const writeNext = () => {
      // A newer write took over.
      if (current !== generation) return
      const part = records.slice(index * LIBRARY_PART_SIZE, (index + 1) * LIBRARY_PART_SIZE)
      storage.setItem(partKey(generation, index), JSON.stringify(part))
      index += 1
      if (index < parts) schedule(writeNext)
    }
    schedule(writeNext)
    return JSON.stringify({ ...state, library: { generation, parts, length: records.length } satisfies StoredParts })
  }

  function readParts(stored: StoredParts): unknown[] {
    const library: unknown[] = []
    for (let i = 0; i < stored.parts; i++) {
      const text = storage.getItem(partKey(stored.generation, i))
      const part = text === null ? null : safe(() => JSON.parse(text) as unknown, null)
      if (!Array.isArray(part)) return []
      for (const record of part) library.push(record)
    }
    return library.length === stored.length ? library : []
  }

  function deserialize(text: string): Record<string, unknown> {
    const value = JSON.parse(text) as Record<string, unknown>
    if (typeof value !== 'object' || value === null) return {}
    if (isStoredParts(value.library)) return { ...value, library: readParts(value.library) }
    return value
  }

  return { serialize, deserialize }
}
