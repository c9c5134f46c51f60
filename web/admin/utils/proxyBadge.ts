// The outbound proxy's badge. The dashboard and the integrations page colour
// an error differently on purpose: the dashboard keeps the colour of the
// status word, the integrations page makes any error amber. Two rules.
import type { BadgeTone } from '../types/list'
import type { ProxyStatus } from '../types/health'

export interface ProxyBadge {
  text: string
  tone: BadgeTone
}

function proxyText(proxy: ProxyStatus): string {
  if (!proxy.configured) return 'не настроен (dev)'
  if (proxy.error) return `ошибка: ${proxy.error}`
  return proxy.status || 'unknown'
}

/** The dashboard's badge: text and colour decided apart; the colour follows the status word. */
export function dashboardProxyBadge(proxy: ProxyStatus | null | undefined): ProxyBadge {
  if (!proxy) return { text: '—', tone: 'muted' }
  const tone: BadgeTone = !proxy.configured ? 'muted' : proxy.status === 'up' ? 'success' : proxy.status === 'down' ? 'danger' : 'warn'
  return { text: proxyText(proxy), tone }
}

/** The integrations page's badge: the first rule that holds gives both; an error is amber. */
export function tokensProxyBadge(proxy: ProxyStatus | null | undefined): ProxyBadge {
  if (!proxy) return { text: '—', tone: 'muted' }
  if (!proxy.configured) return { text: 'не настроен (dev)', tone: 'muted' }
  if (proxy.error) return { text: `ошибка: ${proxy.error}`, tone: 'warn' }
  if (proxy.status === 'up') return { text: 'up', tone: 'success' }
  if (proxy.status === 'down') return { text: 'down', tone: 'danger' }
  return { text: proxy.status || 'unknown', tone: 'warn' }
}
