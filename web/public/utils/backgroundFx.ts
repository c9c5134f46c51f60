// The particle field and the spark bursts behind the public pages: how many
// particles a window holds, how each is made, moved and drawn, and the sparks
// a press throws. Movement is counted per frame, not per elapsed time.

export type Rgb = readonly [number, number, number]

export const PALETTE: readonly Rgb[] = [
  [192, 132, 252], // #c084fc
  [167, 139, 250], // #a78bfa
  [124, 58, 237], // #7c3aed
  [255, 176, 102], // #ffb066
  [255, 132, 0], // #ff8400
  [255, 255, 255], // #ffffff
]

export interface Particle {
  x: number
  y: number
  vx: number
  vy: number
  r: number
  opacity: number
  hue: number
}

export interface Spark {
  x: number
  y: number
  vx: number
  vy: number
  life: number
  hue: number
  r: number
}

export interface FieldSettings {
  density: number
  maxParticles: number
}

export const FIELD_DEFAULTS = { density: 22_000, maxParticles: 70, connectDist: 130 } as const
export const MAX_SPARKS = 240
// Particles wrap round this far beyond the window's edges.
const WRAP_MARGIN = 10
// Only particles this small are joined by lines.
const LINE_RADIUS = 2.5

// A uniform draw in [0, 1).
export type Random = () => number

const between = (rand: Random, low: number, high: number) => low + rand() * (high - low)

export const rgba = (hue: number, alpha: number) => {
  const [r, g, b] = PALETTE[hue] ?? PALETTE[5]
  return `rgba(${r},${g},${b},${alpha})`
}

export function particleCount(width: number, height: number, { density, maxParticles }: FieldSettings): number {
  return Math.max(0, Math.min(Math.floor((width * height) / density), maxParticles))
}

export function makeParticle(width: number, height: number, rand: Random): Particle {
  const band = rand()
  const r = band < 0.55 ? between(rand, 0.6, 2.0) : band < 0.88 ? between(rand, 1.8, 3.8) : between(rand, 3.5, 6.5)
  const e = rand()
  const hue = r > 3 ? (e < 0.6 ? 4 : e < 0.85 ? 2 : 0) : Math.min(5, Math.floor(6 * e))
  const x = rand() * width
  const y = rand() * height
  // The larger the particle, the slower it drifts.
  const slow = 0.35 / (0.3 * r + 1)
  const vx = (rand() - 0.5) * slow
  const vy = (rand() - 0.5) * slow
  const opacity = r > 3 ? between(rand, 0.04, 0.12) : between(rand, 0.12, 0.44)
  return { x, y, vx, vy, r, opacity, hue }
}

export function makeField(width: number, height: number, settings: FieldSettings, rand: Random = Math.random): Particle[] {
  return Array.from({ length: particleCount(width, height, settings) }, () => makeParticle(width, height, rand))
}

// One frame's move, wrapping a particle that left the window by more than the margin.
export function moveParticle(p: Particle, width: number, height: number): void {
  p.x += p.vx
  p.y += p.vy
  if (p.x < -WRAP_MARGIN) p.x = width + WRAP_MARGIN
  else if (p.x > width + WRAP_MARGIN) p.x = -WRAP_MARGIN
  if (p.y < -WRAP_MARGIN) p.y = height + WRAP_MARGIN
  else if (p.y > height + WRAP_MARGIN) p.y = -WRAP_MARGIN
}

// 14 to 19 sparks flying out round the press.
export function sparkBurst(x: number, y: number, rand: Random = Math.random): Spark[] {
  const count = 14 + Math.floor(6 * rand())
  const sparks: Spark[] = []
  for (let k = 0; k < count; k++) {
    const angle = (2 * Math.PI * k) / count + rand() * 0.5
    const speed = between(rand, 1.6, 4.6)
    const hue = rand() < 0.55 ? 4 : rand() < 0.5 ? 0 : 2
    sparks.push({ x, y, vx: Math.cos(angle) * speed, vy: Math.sin(angle) * speed, life: 1, hue, r: between(rand, 1.6, 3.2) })
  }
  return sparks
}

// Appends in place; past the cap the oldest go first.
export function addSparks(list: Spark[], fresh: Spark[]): void {
  list.push(...fresh)
  if (list.length > MAX_SPARKS) list.splice(0, list.length - MAX_SPARKS)
}

// One frame of a spark: moved, pulled down, slowed sideways, aged. False once it is spent.
export function ageSpark(s: Spark): boolean {
  s.x += s.vx
  s.y += s.vy
  s.vy += 0.06
  s.vx *= 0.985
  s.life -= 0.02
  return s.life > 0
}

// The part of the 2D drawing context a frame uses.
export interface FrameContext {
  clearRect(x: number, y: number, w: number, h: number): void
  beginPath(): void
  arc(x: number, y: number, r: number, start: number, end: number): void
  fill(): void
  moveTo(x: number, y: number): void
  lineTo(x: number, y: number): void
  stroke(): void
  fillStyle: unknown
  strokeStyle: unknown
  lineWidth: number
}

function disc(ctx: FrameContext, x: number, y: number, r: number, colour: string): void {
  ctx.fillStyle = colour
  ctx.beginPath()
  ctx.arc(x, y, r, 0, Math.PI * 2)
  ctx.fill()
}

// Particles with their halos, the lines between near small ones, the sparks on top.
export function drawFrame(ctx: FrameContext, field: Particle[], sparks: Spark[], width: number, height: number, connectDist: number): void {
  ctx.clearRect(0, 0, width, height)
  for (const p of field) {
    moveParticle(p, width, height)
    disc(ctx, p.x, p.y, p.r, rgba(p.hue, p.opacity))
    if (p.r > 3) disc(ctx, p.x, p.y, p.r * 2.4, rgba(p.hue, p.opacity * 0.18))
  }
  ctx.lineWidth = 0.5
  for (let i = 0; i < field.length; i++) {
    const a = field[i]
    if (a.r > LINE_RADIUS) continue
    for (let j = i + 1; j < field.length; j++) {
      const b = field[j]
      if (b.r > LINE_RADIUS) continue
      const d = Math.hypot(a.x - b.x, a.y - b.y)
      if (d >= connectDist) continue
      ctx.strokeStyle = rgba(a.hue, (1 - d / connectDist) * 0.07)
      ctx.beginPath()
      ctx.moveTo(a.x, a.y)
      ctx.lineTo(b.x, b.y)
      ctx.stroke()
    }
  }
  for (let k = sparks.length - 1; k >= 0; k--) {
    const s = sparks[k]
    if (!ageSpark(s)) {
      sparks.splice(k, 1)
      continue
    }
    disc(ctx, s.x, s.y, s.r * s.life, rgba(s.hue, s.life))
    disc(ctx, s.x, s.y, 2.6 * s.r * s.life, rgba(s.hue, 0.18 * s.life))
  }
}

// The backing store of a canvas for a window, and the scale that keeps drawing in CSS pixels.
export function canvasSizing(width: number, height: number, devicePixelRatio: number | undefined) {
  const ratio = devicePixelRatio || 1
  return { ratio, pixelWidth: Math.floor(width * ratio), pixelHeight: Math.floor(height * ratio) }
}
