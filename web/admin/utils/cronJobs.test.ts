import { describe, expect, it } from 'vitest'
import { jobAge, logSize } from './cronJobs'

const now = Date.parse('2026-12-16T12:00:00Z')
const ago = (hours: number, minutes = 0) => new Date(now - (hours * 60 + minutes) * 60_000).toISOString()

describe('jobAge', () => {
  it.each([
    [ago(25, 59), 'fresh'], [ago(26), 'stale'], [ago(71, 59), 'stale'], [ago(72), 'old'], [ago(0), 'fresh'],
    [ago(-5), 'fresh'], ['', 'unknown'], [null, 'unknown'], ['вчера', 'old'],
  ])('%o is %s', (time, age) => {
    expect(jobAge(time, now)).toBe(age)
  })
})

describe('logSize', () => {
  it.each([
    [0, '—'], [null, '—'], [undefined, '—'], [512, '512 B'], [1023, '1023 B'], [1024, '1.0 KB'], [1536, '1.5 KB'],
    [1048575, '1024.0 KB'], [1048576, '1.0 MB'], [5 * 1048576 + 104858, '5.1 MB'],
  ])('%o is %s', (bytes, text) => {
    expect(logSize(bytes)).toBe(text)
  })
})
