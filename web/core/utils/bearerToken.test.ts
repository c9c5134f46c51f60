import { describe, it, expect } from 'vitest'
import { sendableToken } from './bearerToken'

describe('sendableToken', () => {
  it.each([
    'regular-6f1c2d3e', 'eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln', 'a+b/c==', 'x', '~!#$%&*:;<>?@[]^`{|}',
  ])('sends %j', (token) => {
    expect(sendableToken(token)).toBe(true)
  })

  it.each([
    ['a line feed', 'tok\nX'],
    ['a NUL', 'tok\u0000'],
    ['Cyrillic', 'тот'],
    ['CR LF with a header after it', 'tok\r\nX-Injected: 1'],
    ['a lone CR', 'tok\rX'],
    ['a tab', 'tok\tX'],
    ['a space inside', 'tok X'],
    ['a space around', ' tok '],
    ['DEL', 'tok\u007f'],
    ['a Latin-1 letter', 'tokä'],
    ['empty', ''],
    ['a number', 42],
    ['null', null],
    ['an object', { token: 'x' }],
  ])('refuses %s', (_name, token) => {
    expect(sendableToken(token)).toBe(false)
  })
})
