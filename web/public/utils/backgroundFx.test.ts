import { describe, expect, it } from 'vitest'
import {
  FIELD_DEFAULTS, MAX_SPARKS, addSparks, ageSpark, canvasSizing, drawFrame, makeParticle, moveParticle, particleCount,
  sparkBurst, type FrameContext, type Particle, type Spark,
} from './backgroundFx'

// A generator that hands out the given draws in turn, then repeats the last.
const draws = (...values: number[]) => {
  let i = 0
  return () => values[Math.min(i++, values.length - 1)]
}

describe('population', () => {
  it.each([
    [1920, 1080, 70], // 94 capped
    [1366, 768, 47],
    [1280, 720, 41],
    [390, 844, 14],
    [148, 148, 0], // 21,904 px²
    [0, 0, 0],
  ])('%i × %i holds %i particles', (w, h, n) => {
    expect(particleCount(w, h, FIELD_DEFAULTS)).toBe(n)
  })

  it.each([
    // size band draw, colour draw → radius range, palette index, opacity range
    [0.1, 0.99, [0.6, 2.0], 5, [0.12, 0.44]],
    [0.1, 0.0, [0.6, 2.0], 0, [0.12, 0.44]],
    [0.7, 0.5, [1.8, 3.8], null, null],
    [0.9, 0.3, [3.5, 6.5], 4, [0.04, 0.12]],
    [0.9, 0.7, [3.5, 6.5], 2, [0.04, 0.12]],
    [0.9, 0.9, [3.5, 6.5], 0, [0.04, 0.12]],
  ])('band draw %d, colour draw %d', (band, colour, [rLow, rHigh], hue, opacityRange) => {
    const p = makeParticle(1000, 500, draws(band, 0.5, colour, 0.25, 0.5, 0, 0.99, 0.5))
    expect(p.r).toBeGreaterThanOrEqual(rLow)
    expect(p.r).toBeLessThan(rHigh)
    if (hue !== null) expect(p.hue).toBe(hue)
    if (opacityRange) {
      expect(p.opacity).toBeGreaterThanOrEqual(opacityRange[0])
      expect(p.opacity).toBeLessThan(opacityRange[1])
    }
    expect(p.x).toBeGreaterThanOrEqual(0)
    expect(p.x).toBeLessThan(1000)
  })

  it('larger particles drift slower: the extremes of the speed per axis', () => {
    const smallest = makeParticle(10, 10, draws(0, 0, 0, 0, 0, 0, 0))
    const largest = makeParticle(10, 10, draws(0.99, 0.999999, 0, 0, 0, 0, 0))
    expect(Math.abs(smallest.vx)).toBeCloseTo(0.148, 3)
    expect(Math.abs(largest.vx)).toBeCloseTo(0.059, 3)
  })
})

describe('particle wrap', () => {
  const at = (x: number, y: number, vx = 0, vy = 0): Particle => ({ x, y, vx, vy, r: 1, opacity: 0.2, hue: 0 })
  it.each([
    [at(-9.5, 50, -1), [100 + 10, 50]],
    [at(-9, 50, -1), [-10, 50]],
    [at(110, 50, 0.5), [-10, 50]],
    [at(50, -10.5, 0, 0), [50, 60]],
    [at(50, 70, 0, 0.2), [50, -10]],
  ])('%j comes back beyond the opposite edge', (p, [x, y]) => {
    const v = [p.vx, p.vy]
    moveParticle(p, 100, 50)
    expect(p.x).toBeCloseTo(x)
    expect(p.y).toBeCloseTo(y)
    expect([p.vx, p.vy]).toEqual(v)
  })
})

describe('sparks', () => {
  it.each([[0, 14], [0.5, 17], [0.99, 19]])('a burst with count draw %d throws %i sparks at the press', (draw, n) => {
    const sparks = sparkBurst(5, 7, draws(draw, 0.2))
    expect(sparks).toHaveLength(n)
    expect(sparks.every(s => s.x === 5 && s.y === 7 && s.life === 1)).toBe(true)
  })

  it.each([
    [[0.1], 4],
    [[0.6, 0.2], 0],
    [[0.6, 0.7], 2],
  ])('colour draws %j give palette index %i', (colour, hue) => {
    // count, then per spark: jitter, speed, colour draws, radius
    const [spark] = sparkBurst(0, 0, draws(0, 0, 0.5, ...colour, 0.5))
    expect(spark.hue).toBe(hue)
  })

  it('at most 240 are kept, the oldest dropped first', () => {
    const list: Spark[] = []
    for (let burst = 0; burst < 20; burst++) {
      addSparks(list, sparkBurst(burst, 0, draws(0.99, 0.3)))
    }
    expect(list).toHaveLength(MAX_SPARKS)
    expect(list[0].x).toBe(20 - Math.ceil(MAX_SPARKS / 19)) // the newest bursts survive whole
    expect(list.at(-1)!.x).toBe(19)
  })

  it('a spark is drawn in the 49 frames after its burst and gone in the 50th', () => {
    const spark = sparkBurst(0, 0, draws(0))[0]
    let frames = 0
    while (ageSpark(spark)) frames++
    expect(frames).toBe(49)
  })

  it('falls under gravity and slows sideways only', () => {
    const s: Spark = { x: 0, y: 0, vx: 2, vy: -1, life: 1, hue: 4, r: 2 }
    ageSpark(s)
    expect([s.x, s.y]).toEqual([2, -1])
    expect(s.vy).toBeCloseTo(-0.94)
    expect(s.vx).toBeCloseTo(1.97)
  })
})

// Records what a frame draws.
function recorder() {
  const calls: string[] = []
  const ctx: FrameContext = {
    clearRect: () => calls.push('clear'),
    beginPath: () => {},
    arc: (_x, _y, r) => calls.push(`arc ${r.toFixed(2)}`),
    fill: () => {},
    moveTo: () => {},
    lineTo: () => {},
    stroke: () => calls.push('line'),
    fillStyle: '',
    strokeStyle: '',
    lineWidth: 1,
  }
  return { ctx, calls }
}

describe('a frame', () => {
  const particle = (x: number, r: number): Particle => ({ x, y: 0, vx: 0, vy: 0, r, opacity: 0.3, hue: 1 })

  it.each([
    ['two small ones near', [particle(0, 1), particle(100, 2)], 1],
    ['at the distance itself', [particle(0, 1), particle(130, 2)], 0],
    ['one too large', [particle(0, 1), particle(10, 2.6)], 0],
    ['three small ones near', [particle(0, 1), particle(50, 1), particle(100, 1)], 3],
  ])('lines: %s', (_, field, lines) => {
    const { ctx, calls } = recorder()
    drawFrame(ctx, field, [], 500, 500, 130)
    expect(calls.filter(c => c === 'line')).toHaveLength(lines)
  })

  it('clears first, draws halos round large particles and takes spent sparks away', () => {
    const { ctx, calls } = recorder()
    const sparks: Spark[] = [{ x: 0, y: 0, vx: 0, vy: 0, life: 0.01, hue: 4, r: 2 }, { x: 0, y: 0, vx: 0, vy: 0, life: 1, hue: 4, r: 2 }]
    drawFrame(ctx, [particle(0, 4)], sparks, 500, 500, 130)
    expect(calls).toEqual(['clear', 'arc 4.00', 'arc 9.60', 'arc 1.96', 'arc 5.10'])
    expect(sparks).toHaveLength(1)
  })
})

describe('canvas sizing', () => {
  it.each([
    [1280, 720, 2, 2, 2560, 1440],
    [1366, 768, 1.25, 1.25, 1707, 960],
    [800, 600, undefined, 1, 800, 600],
    [800, 600, 0, 1, 800, 600],
  ])('%i × %i at ratio %j', (w, h, dpr, ratio, pw, ph) => {
    expect(canvasSizing(w, h, dpr)).toEqual({ ratio, pixelWidth: pw, pixelHeight: ph })
  })
})
