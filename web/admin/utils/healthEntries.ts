// Health replies read entry by entry: one missing or malformed entry reads as
// empty (its block shows zeros, "—" or nothing) and never takes the page down.

export type Entry = Record<string, unknown>

const isEntry = (value: unknown): value is Entry => typeof value === 'object' && value !== null && !Array.isArray(value)

/** An object as itself; anything else as an empty entry. */
export const entryOf = (value: unknown): Entry => (isEntry(value) ? value : {})

/** A list's entries, each read by `entryOf`; a reply that is no list gives none. */
export const entriesOf = (value: unknown): Entry[] => (Array.isArray(value) ? value.map(entryOf) : [])

/** The named entries of a map ({name: entry}); a reply that is no map gives none. */
export const namedEntriesOf = (value: unknown): Array<[string, Entry]> =>
  Object.entries(entryOf(value)).map(([name, entry]) => [name, entryOf(entry)])

/** A log tail's lines: a list as its lines (each as text), one text as one line. */
export function tailLines(tail: unknown): string[] {
  if (typeof tail === 'string') return tail === '' ? [] : [tail]
  if (!Array.isArray(tail)) return []
  return tail.map(line => (typeof line === 'string' ? line : line === null || line === undefined ? '' : String(line)))
}
