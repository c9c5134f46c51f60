// The web client's service worker: browser push only. It has no fetch
// handler and caches nothing, so every page and file still comes from the
// network (or the desktop shell's table) as it would without it.
//
// A pushed message is JSON {title, body, url}; a message that is not JSON is
// shown as its text under the service's name. A click opens `url` when it is
// an address of this site, else the inbox.
const DEFAULT_TITLE = 'Норвалис'
const DEFAULT_PATH = '/user/notifications'

self.addEventListener('install', () => { self.skipWaiting() })
self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()) })

function readMessage(data) {
  if (!data) return {}
  try {
    const value = data.json()
    return value && typeof value === 'object' ? value : { body: String(value) }
  } catch {
    return { body: data.text() }
  }
}

// Only a path of this site: a pushed message never sends the user elsewhere.
function ownAddress(url) {
  if (typeof url !== 'string' || url === '') return DEFAULT_PATH
  try {
    const address = new URL(url, self.location.origin)
    return address.origin === self.location.origin ? address.href : DEFAULT_PATH
  } catch {
    return DEFAULT_PATH
  }
}

self.addEventListener('push', (event) => {
  const message = readMessage(event.data)
  const title = typeof message.title === 'string' && message.title ? message.title : DEFAULT_TITLE
  const body = typeof message.body === 'string' ? message.body : ''
  event.waitUntil(self.registration.showNotification(title, {
    body,
    icon: '/logo-small.png',
    data: { url: ownAddress(message.url ?? message.data?.url) },
  }))
})

self.addEventListener('notificationclick', (event) => {
  event.notification.close()
  const target = new URL(ownAddress(event.notification.data?.url), self.location.origin).href
  event.waitUntil((async () => {
    const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true })
    const open = windows.find(client => client.url.startsWith(self.location.origin))
    if (open) {
      await open.focus()
      if ('navigate' in open) await open.navigate(target).catch(() => {})
      return
    }
    await self.clients.openWindow(target)
  })())
})
