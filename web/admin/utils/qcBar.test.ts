import { describe, expect, it } from 'vitest'
import { overviewSegments, shares, sourceSegments } from './qcBar'

const rounded = (values: number[]) => values.map(v => Math.round(v * 100) / 100)

describe('the dashboard\'s bar', () => {
  it.each([
    ['80, 20 of 200', { passed: 80, errors: 20, total: 200 }, [40, 10, 50]],
    ['all zero: thirds', { passed: 0, errors: 0, total: 0 }, [33.33, 33.33, 33.33]],
    ['nothing sent: thirds', {}, [33.33, 33.33, 33.33]],
    ['passed and errors above the total: pending vanishes', { passed: 60, errors: 40, total: 90 }, [60, 40, 0]],
    ['only pending', { passed: 0, errors: 0, total: 10 }, [0.01, 0.01, 99.98]],
  ])('%s', (_name, qc, expected) => {
    expect(rounded(shares(overviewSegments(qc)))).toEqual(expected)
  })

  it('hover texts: the raw counts, pending without one', () => {
    expect(overviewSegments({ passed: 1234, errors: 20, total: 2000 }).map(s => s.title)).toEqual(['passed: 1234', 'errors: 20', 'pending'])
  })
})

describe('the summary\'s bar', () => {
  it.each([
    ['the three counts', { passed: 5, error: 3, pending: 2, total: 1000 }, [50, 30, 20]],
    ['all zero: thirds', { passed: 0, error: 0, pending: 0 }, [33.33, 33.33, 33.33]],
  ])('%s', (_name, source, expected) => {
    expect(rounded(shares(sourceSegments(source)))).toEqual(expected)
  })

  it('hover texts name every count', () => {
    expect(sourceSegments({ passed: 1500, error: 0, pending: 7 }).map(s => s.title)).toEqual(['passed: 1500', 'errors: 0', 'pending: 7'])
  })
})
