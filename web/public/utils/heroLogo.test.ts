import { describe, expect, it } from 'vitest'
import { publicAssetUrl } from './heroLogo'

describe('public asset address', () => {
  it.each([
    [{ baseURL: '/', cdnURL: '' }, '/logo_no_bg.png'],
    [{ baseURL: '/hub/' }, '/hub/logo_no_bg.png'],
    [{ baseURL: '/', cdnURL: 'https://cdn.test/assets/' }, 'https://cdn.test/assets/logo_no_bg.png'],
    [{}, '/logo_no_bg.png'],
  ])('%j gives %s', (app, url) => {
    expect(publicAssetUrl('/logo_no_bg.png', app)).toBe(url)
  })
})
