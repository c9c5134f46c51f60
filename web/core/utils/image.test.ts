import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { buildImageUrl } from './image'

describe('buildImageUrl', () => {
  beforeEach(() => { vi.stubGlobal('configs', () => ({ serverUrl: 'https://api.test' })) })
  afterEach(() => { vi.unstubAllGlobals() })

  it.each([
    ['media/a.png', 'https://api.test/media/a.png'],
    ['/media/a.png', 'https://api.test/media/a.png'],
    ['http://cdn.test/a.png', 'https://cdn.test/a.png'],
    ['https://cdn.test/a b.png', 'https://cdn.test/a b.png'],
    // Prefixes compare exactly: a capitalised scheme is a path.
    ['HTTP://cdn.test/a.png', 'https://api.test/HTTP://cdn.test/a.png'],
  ])('%s gives %s', (path, expected) => {
    expect(buildImageUrl(path)).toBe(expected)
  })

  it.each([[''], [null], [undefined], [42], [{}]])('%j gives the fallback', (path) => {
    expect(buildImageUrl(path)).toBe('/img/no_image.png')
    expect(buildImageUrl(path, null)).toBeNull()
  })
})
