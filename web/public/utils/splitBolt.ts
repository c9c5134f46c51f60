// The lightning bolt between the landing page's two halves, as (x %, y %)
// points: the purple half is cut along it and its glowing stroke follows it.
export type BoltPoint = readonly [number, number]
type Point = BoltPoint

export const BOLT_WIDE: Point[] = [[42, 0], [49, 14], [41, 24], [53, 38], [45, 50], [57, 62], [49, 76], [61, 88], [58, 100]]
export const BOLT_NARROW: Point[] = [[0, 51], [14, 47], [24, 53], [38, 47], [50, 53], [62, 47], [76, 53], [88, 47], [100, 52]]

export const boltSegments = (points: Point[]) =>
  points.slice(1).map((p, k) => ({ x1: `${points[k][0]}%`, y1: `${points[k][1]}%`, x2: `${p[0]}%`, y2: `${p[1]}%` }))
