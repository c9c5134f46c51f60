// Registers "/sw.js" and offers a reload when the browser reports new content.
export async function registerServiceWorker(nav: Navigator = navigator): Promise<void> {
  if (!('serviceWorker' in nav)) return
  try {
    const registration = await nav.serviceWorker.register('/sw.js')
    console.log('Service Worker registered with scope:', registration.scope)
    registration.addEventListener('updatefound', () => {
      const installing = registration.installing
      installing?.addEventListener('statechange', () => {
        if (installing.state === 'installed' && nav.serviceWorker.controller) {
          console.log('New content is available, please refresh.')
          if (window.confirm('Найдена новая версия. Обновить?')) window.location.reload()
        }
      })
    })
  } catch (error) {
    console.error('Error during service worker registration:', error)
  }
}
