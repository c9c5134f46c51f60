// The three ways the client asks whether a loose backend field holds
// something, one definition each.

// Neither missing nor null: the service's "a field counts as present".
export function present<T>(value: T): value is NonNullable<T> {
  return value !== undefined && value !== null
}

// Present and not the empty text: a field the backend may send as "".
export function filled<T>(value: T): value is NonNullable<T> {
  return present(value) && value !== ''
}

// A text that is not empty.
export function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== ''
}
