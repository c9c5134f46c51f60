import { describe, expect, it } from 'vitest'
import { dashboardProxyBadge, tokensProxyBadge } from './proxyBadge'

// [case, status, dashboard badge, integrations page badge]
describe.each([
  ['no reply', null, ['—', 'muted'], ['—', 'muted']],
  ['not configured, whatever it says', { configured: false, status: 'down', error: 'timeout' }, ['не настроен (dev)', 'muted'], ['не настроен (dev)', 'muted']],
  ['down with an error', { configured: true, status: 'down', error: 'timeout' }, ['ошибка: timeout', 'danger'], ['ошибка: timeout', 'warn']],
  ['up with an error', { configured: true, status: 'up', error: 'slow' }, ['ошибка: slow', 'success'], ['ошибка: slow', 'warn']],
  ['up', { configured: true, status: 'up', error: '' }, ['up', 'success'], ['up', 'success']],
  ['down', { configured: true, status: 'down' }, ['down', 'danger'], ['down', 'danger']],
  ['another word', { configured: true, status: 'degraded', error: '' }, ['degraded', 'warn'], ['degraded', 'warn']],
  ['an empty status', { configured: true, status: '', error: '' }, ['unknown', 'warn'], ['unknown', 'warn']],
  ['nothing but configured', { configured: true }, ['unknown', 'warn'], ['unknown', 'warn']],
])('the proxy badge: %s', (_name, status, dashboard, tokens) => {
  it('on the dashboard', () => {
    expect(dashboardProxyBadge(status)).toEqual({ text: dashboard[0], tone: dashboard[1] })
  })
  it('on the integrations page', () => {
    expect(tokensProxyBadge(status)).toEqual({ text: tokens[0], tone: tokens[1] })
  })
})
