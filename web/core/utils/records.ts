// Reading the lists of a backend reply. A list reply may hold members of the
// wrong shape (a null where a record stands, a backend mid-deploy, a proxy):
// the reader keeps the records it can read and skips the others, so one bad
// member never takes the page down. A null in place of a nested object is
// the reader of that member's business, not the list's.

export type ReplyRecord = Record<string, unknown>

// A JSON object: not null, not a list, not a text or number.
export function isRecord(value: unknown): value is ReplyRecord {
  return value !== null && typeof value === 'object' && !Array.isArray(value)
}

// The records of a list; anything but a list gives none.
export function readList<T extends object = ReplyRecord>(value: unknown): T[] {
  if (!Array.isArray(value)) return []
  // A list of nothing but records is handed on as it came (no copy of a long library).
  return (value.every(isRecord) ? value : value.filter(isRecord)) as T[]
}

// A member of a record read as a list: `readListOf(reply, 'results')`.
export function readListOf<T extends object = ReplyRecord>(value: unknown, member: string): T[] {
  return isRecord(value) ? readList<T>(value[member]) : []
}

export interface ReplyPage<T> {
  items: T[]
  // The backend's count of the whole list when it sends one, else the records read.
  total: number
}

// A paged reply: a bare list, or { results, count } (the count may be missing).
export function readPage<T extends object = ReplyRecord>(body: unknown): ReplyPage<T> {
  const items = Array.isArray(body) ? readList<T>(body) : readListOf<T>(body, 'results')
  const count = isRecord(body) && 'count' in body ? Number(body.count) : Number.NaN
  return { items, total: Number.isFinite(count) ? count : items.length }
}
