// The fanned pile of feature cards: where each card stands for the current
// one, how the current one moves, and what a drag's release does.

export interface StackCard {
  title: string
  icon: string
  description: string
  items?: { description: string }[]
}

// A drag has to pass this many pixels, strictly, to change the card.
export const DRAG_THRESHOLD = 60
export const CARD_TRANSITION = 'transform 0.8s cubic-bezier(0.22, 1, 0.36, 1), opacity 0.6s ease'
// Cards this deep or deeper are fully transparent.
const HIDDEN_DEPTH = 4

// Keeps 0.93 from printing as 0.9299999999999999.
const round = (n: number) => Math.round(n * 1e4) / 1e4

export function cardDepth(position: number, current: number, count: number): number {
  return (position - current + count) % count
}

export interface CardPlacement {
  transform: string
  opacity: number
  zIndex: number
  pointerEvents: 'auto' | 'none'
  transition: string
}

// `dragOffset` moves and tilts the front card only; while it is being dragged
// it follows the pointer without a transition.
export function cardPlacement(position: number, current: number, count: number, flip: boolean, dragOffset: number, dragging: boolean): CardPlacement {
  const d = cardDepth(position, current, count)
  const s = flip ? -1 : 1
  const t = d === 0 ? dragOffset : 0
  return {
    transform: `translate3d(${38 * d * s + t}px, ${14 * d}px, ${-80 * d}px) rotate(${4 * d * s + 0.04 * t}deg) scale(${round(1 - 0.07 * d)})`,
    opacity: d < HIDDEN_DEPTH ? round(1 - 0.22 * d) : 0,
    zIndex: count - d,
    pointerEvents: d === 0 ? 'auto' : 'none',
    transition: d === 0 && dragging ? 'none' : CARD_TRANSITION,
  }
}

export const advance = (current: number, count: number) => (current + 1) % count
export const goBack = (current: number, count: number) => (current - 1 + count) % count

// The card after a drag released at offset dx: leftwards advances, rightwards goes back.
export function afterDrag(current: number, count: number, dx: number): number {
  if (dx < -DRAG_THRESHOLD) return advance(current, count)
  if (dx > DRAG_THRESHOLD) return goBack(current, count)
  return current
}
