import { shallowRef } from 'vue'

// The intercepted install-prompt event, kept for the page that offers installing.
export const deferredInstallPrompt = shallowRef<Event | null>(null)
