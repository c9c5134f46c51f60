import { afterEach, describe, expect, it, vi } from 'vitest'
import { stubBackend } from '#core/testing'
import { failureText, providerAddress, startSignIn } from './sso'

afterEach(() => vi.unstubAllGlobals())

describe('the sign-in address', () => {
  const releaseBackend = 'https://api.test'
  const loopbackBackend = 'http://127.0.0.1:4100'

  it.each([
    [releaseBackend, 'https://id.example/authorize?state=1', 'https://id.example/authorize?state=1'],
    [releaseBackend, 'HTTPS://ID.example/a', 'https://id.example/a'],
    [loopbackBackend, 'http://127.0.0.1:4100/__sso/authorize?state=1', 'http://127.0.0.1:4100/__sso/authorize?state=1'],
    [loopbackBackend, 'http://localhost:4100/x', 'http://localhost:4100/x'],
    [loopbackBackend, 'https://id.example/authorize', 'https://id.example/authorize'],
  ])('with the backend at %s, %j is followed', (apiBase, value, expected) => {
    stubBackend({ apiBase })
    expect(providerAddress(value)).toBe(expected)
  })

  it.each([
    [releaseBackend, 'javascript:alert(document.domain)'],
    [releaseBackend, ' javascript:alert(1)'],
    [releaseBackend, 'java\tscript:alert(1)'],
    [releaseBackend, 'JAVASCRIPT:alert(1)'],
    [releaseBackend, 'data:text/html,<script>alert(1)</script>'],
    [releaseBackend, 'vbscript:msgbox(1)'],
    [releaseBackend, 'file:///etc/passwd'],
    [releaseBackend, 'http://id.example/authorize'],
    [releaseBackend, 'http://127.0.0.1:4100/__sso/authorize'],
    [releaseBackend, '//id.example/authorize'],
    [releaseBackend, '/account/auth'],
    [releaseBackend, 'id.example/authorize'],
    [loopbackBackend, 'http://id.example/authorize'],
    [loopbackBackend, 'javascript:alert(1)'],
  ])('with the backend at %s, %j is refused', (apiBase, value) => {
    stubBackend({ apiBase })
    expect(providerAddress(value)).toBeNull()
  })

  it('a refused address fails the start with the page\'s fixed text', async () => {
    const backend = stubBackend()
    backend.reply(200, { authorize_url: 'javascript:alert(1)' })
    const failure = await startSignIn(undefined).catch((error: unknown) => error)
    expect(failureText(failure, 'Не удалось начать вход')).toBe('Не удалось начать вход')
  })
})
