// The quality-check bar of a data source: three segments sharing the track in
// proportion to their counts. A zero or missing count weighs 0.001, so it
// takes a vanishing share beside the others and three zeros give thirds.
export interface QcSegment {
  kind: 'passed' | 'errors' | 'pending'
  weight: number
  // The hover text.
  title: string
}

const ZERO_WEIGHT = 0.001

export const weightOf = (count: unknown): number => {
  const n = Number(count)
  return Number.isFinite(n) && n > 0 ? n : ZERO_WEIGHT
}

/** Each segment's share of the track, in percent. */
export function shares(segments: readonly QcSegment[]): number[] {
  const sum = segments.reduce((total, s) => total + s.weight, 0)
  return segments.map(s => (100 * s.weight) / sum)
}

const raw = (count: unknown) => (count === undefined || count === null ? '' : String(count))

/** The dashboard's bar: pending is what is left of `total`, its hover text has no count. */
export function overviewSegments(qc: { passed?: unknown, errors?: unknown, total?: unknown }): QcSegment[] {
  const pending = Math.max(Number(qc.total ?? 0) - Number(qc.passed ?? 0) - Number(qc.errors ?? 0), 0)
  return [
    { kind: 'passed', weight: weightOf(qc.passed), title: `passed: ${raw(qc.passed)}` },
    { kind: 'errors', weight: weightOf(qc.errors), title: `errors: ${raw(qc.errors)}` },
    { kind: 'pending', weight: weightOf(Number.isFinite(pending) ? pending : 0), title: 'pending' },
  ]
}

/** The parsing summary's bar: the three counts as sent; `total` plays no part. */
export function sourceSegments(source: { passed?: unknown, error?: unknown, pending?: unknown }): QcSegment[] {
  return [
    { kind: 'passed', weight: weightOf(source.passed), title: `passed: ${raw(source.passed)}` },
    { kind: 'errors', weight: weightOf(source.error), title: `errors: ${raw(source.error)}` },
    { kind: 'pending', weight: weightOf(source.pending), title: `pending: ${raw(source.pending)}` },
  ]
}
