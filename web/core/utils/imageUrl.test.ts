import { describe, expect, it, vi, afterEach } from 'vitest'

const settings = { apiBase: 'https://api.example' }
vi.stubGlobal('useRuntimeConfig', () => ({ public: settings }))

const { buildImageUrl } = await import('./imageUrl')

afterEach(() => { settings.apiBase = 'https://api.example' })

describe('buildImageUrl', () => {
  it.each([
    ['media/a.png', 'https://api.example/media/a.png'],
    ['/media/a.png', 'https://api.example/media/a.png'],
    ['http://cdn.example/a.png', 'https://cdn.example/a.png'],
    ['https://cdn.example/a.png?x=1 2', 'https://cdn.example/a.png?x=1 2'],
    // Only the lower-case prefixes count: anything else is a backend path.
    ['HTTP://cdn.example/a.png', 'https://api.example/HTTP://cdn.example/a.png'],
    ['media/a b.png', 'https://api.example/media/a b.png'],
  ])('%j gives %j', (path, address) => {
    expect(buildImageUrl(path)).toBe(address)
  })

  it.each([
    ['', undefined, '/img/no_image.png'],
    [null, undefined, '/img/no_image.png'],
    [undefined, undefined, '/img/no_image.png'],
    [42, undefined, '/img/no_image.png'],
    [{ url: 'a.png' }, undefined, '/img/no_image.png'],
    [null, null, null],
    ['', '/img/other.png', '/img/other.png'],
  ])('unusable %j with fallback %j gives %j', (path, fallback, expected) => {
    expect(fallback === undefined ? buildImageUrl(path) : buildImageUrl(path, fallback)).toBe(expected)
  })

  it('without an API origin a path stays root-relative', () => {
    settings.apiBase = ''
    expect(buildImageUrl('media/a.png')).toBe('/media/a.png')
  })
})
