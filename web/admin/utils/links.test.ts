import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { stubRuntimeConfig } from '#core/testing'
import { adminUserPath, gamePagePath, isHttpUrl, steamDbAppUrl } from './links'

describe('isHttpUrl', () => {
  it.each([
    'http://example.com', 'https://example.com/a?b=c', 'HTTPS://Example.COM/A', 'Http://x.ru', ' https://example.com ',
  ])('links %o', (value) => {
    expect(isHttpUrl(value)).toBe(true)
  })

  it.each([
    '//host/path', 'javascript:alert(1)', 'JavaScript:alert(1)', ' javascript:alert(1)', 'data:text/html,<b>x</b>',
    'ftp://example.com', 'mailto:a@b.ru', 'http:/example.com', 'http://', 'https://', 'example.com', '/games/7', '',
    null, undefined, 42,
  ])('keeps %o as text', (value) => {
    expect(isHttpUrl(value)).toBe(false)
  })
})

describe('in-app paths', () => {
  it.each([
    [17, '/user/admin/users/17', '/games/17'],
    ['a/b', '/user/admin/users/a%2Fb', '/games/a%2Fb'],
    ['', null, null],
    ['..', null, null],
    [null, null, null],
  ])('%o', (id, user, game) => {
    expect([adminUserPath(id), gamePagePath(id)]).toEqual([user, game])
  })
})

describe('steamDbAppUrl', () => {
  beforeEach(() => stubRuntimeConfig({ steamDbUrl: 'https://steamdb.example/' }))
  afterEach(() => vi.unstubAllGlobals())

  it.each([
    ['620', 'https://steamdb.example/app/620/'],
    [292030, 'https://steamdb.example/app/292030/'],
    ['1/../2', 'https://steamdb.example/app/1%2F..%2F2/'],
    ['', null],
    [null, null],
  ])('%o gives %o', (id, expected) => {
    expect(steamDbAppUrl(id)).toBe(expected)
  })
})
