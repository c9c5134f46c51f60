// Whole percentages, halves rounded up, on the exact ratio: 29 of 200 is
// 14.5 % and gives 15, where 29 / 200 × 100 in floating point is 14.4999…
// and rounds to 14. Decimal values (a progress of 2.5) are taken at their
// written digits.

const DECIMAL = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/

// The number as digits × 10^exponent, as JavaScript writes it.
function decimal(value: number): { digits: bigint, exponent: number } | null {
  const match = DECIMAL.exec(String(value))
  if (!match) return null
  const [, sign, whole, fraction = '', power = '0'] = match
  const digits = BigInt(`${sign}${whole}${fraction}`)
  return { digits, exponent: Number(power) - fraction.length }
}

const floorDiv = (a: bigint, b: bigint): bigint => {
  const q = a / b
  return (a % b !== 0n) && ((a < 0n) !== (b < 0n)) ? q - 1n : q
}

/** round(part / whole × 100), halves up; NaN when whole is 0 or either is not a finite number. */
export function wholePercent(part: number, whole: number): number {
  if (!Number.isFinite(part) || !Number.isFinite(whole) || whole === 0) return Number.NaN
  const p = decimal(part)
  const w = decimal(whole)
  if (!p || !w) return Number.NaN
  // Both on one scale, then floor((200 p + w) / 2w) with w made positive.
  const scale = Math.min(p.exponent, w.exponent)
  let top = p.digits * 10n ** BigInt(p.exponent - scale)
  let bottom = w.digits * 10n ** BigInt(w.exponent - scale)
  if (bottom < 0n) {
    top = -top
    bottom = -bottom
  }
  return Number(floorDiv(200n * top + bottom, 2n * bottom))
}
