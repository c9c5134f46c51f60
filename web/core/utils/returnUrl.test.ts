import { describe, it, expect } from 'vitest'
import { safeReturnPath } from './returnUrl'

describe('safeReturnPath', () => {
  it.each([
    '/user/library', '/user/library?tab=2#x', '/', '/games/7/achivements/view/15', '/a//b',
  ])('follows the client path %s', (value) => {
    expect(safeReturnPath(value)).toBe(value)
  })

  it.each([
    'https://evil.example/', 'javascript:alert(1)', 'HTTP:evil', '//evil.example', '/\\evil.example', '\\\\evil',
    '/\t/evil.example', '/\n/evil.example', '/user\u0000', ' /user', 'user/library', '/\\/evil',
  ])('refuses %j', (value) => {
    expect(safeReturnPath(value)).toBeNull()
  })
})
