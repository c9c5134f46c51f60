// Readers of chat thread fields.

// The service sends counts as numbers or texts; anything unreadable counts 0.
export function readUnreadCount(value: unknown): number {
  const count = Number(value)
  return Number.isFinite(count) ? count : 0
}

// Thread ids are compared by their text forms; a missing id matches nothing.
export const sameThread = (a: unknown, b: unknown): boolean =>
  a !== undefined && a !== null && b !== undefined && b !== null && String(a) === String(b)
