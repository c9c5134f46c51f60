// Where the caret goes when the control it stood on goes away or is disabled
// for a while (a form that closes, a button busy with its write).

interface Focusable { $el?: unknown }

const elementOf = (target: HTMLElement | Focusable | null | undefined): HTMLElement | null => {
  const element = target instanceof HTMLElement ? target : target?.$el
  return element instanceof HTMLElement ? element : null
}

// Focuses `target` unless the player has put the caret somewhere else in the
// meantime: it is left alone anywhere but on the page's body or inside `left`,
// the part that lost it.
export function restoreCaret(target: HTMLElement | Focusable | null | undefined, left?: HTMLElement | Focusable | null): void {
  const element = elementOf(target)
  if (!element?.isConnected) return
  const now = document.activeElement
  const leftElement = elementOf(left)
  if (now && now !== document.body && !(leftElement?.contains(now) ?? false)) return
  element.focus()
}
