// Holds back the browser's own app-install prompt so that it never shows by
// itself; the landing page offers installing when it chooses to.
import { deferredInstallPrompt } from '../utils/installPrompt'

export default defineNuxtPlugin(() => {
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault()
    deferredInstallPrompt.value = event
  })
})
