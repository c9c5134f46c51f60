// The install offer of the web client as an installable app, while the
// landing page is mounted: the browser's own offer is held back and replayed
// when the visitor presses the tile. Offers fired before the page was mounted
// are not seen.
import { onBeforeUnmount, onMounted, readonly, ref, shallowRef } from 'vue'

export type InstallOutcome = 'accepted' | 'dismissed'

// The browser's install-prompt event.
export interface InstallPromptEvent extends Event {
  prompt(): Promise<unknown>
  userChoice: Promise<{ outcome: InstallOutcome }>
}

export function usePwaInstallPrompt() {
  const held = shallowRef<InstallPromptEvent | null>(null)
  const canInstall = ref(false)
  const isStandalone = ref(false)
  const isInstalled = ref(false)

  const onOffer = (event: Event) => {
    event.preventDefault()
    held.value = event as InstallPromptEvent
    canInstall.value = true
  }
  const onInstalled = () => {
    isInstalled.value = true
    canInstall.value = false
    held.value = null
  }

  onMounted(() => {
    if (typeof window === 'undefined') return
    const standaloneQuery = typeof window.matchMedia === 'function' && window.matchMedia('(display-mode: standalone)').matches
    isStandalone.value = standaloneQuery || (window.navigator as { standalone?: unknown }).standalone === true
    window.addEventListener('beforeinstallprompt', onOffer)
    window.addEventListener('appinstalled', onInstalled)
  })

  onBeforeUnmount(() => {
    window.removeEventListener('beforeinstallprompt', onOffer)
    window.removeEventListener('appinstalled', onInstalled)
  })

  async function choose(event: InstallPromptEvent): Promise<InstallOutcome> {
    await event.prompt()
    const { outcome } = await event.userChoice
    if (outcome === 'accepted') isInstalled.value = true
    held.value = null
    canInstall.value = false
    return outcome
  }

  // An offer shows its dialog once: a second press while the dialog is open
  // waits for the same choice instead of prompting again.
  let choosing: Promise<InstallOutcome> | null = null

  // The visitor's choice, or null when no offer is held. A failing dialog is
  // not caught: the offer and the tile then stay.
  async function prompt(): Promise<InstallOutcome | null> {
    const event = held.value
    if (!event) return null
    choosing ??= choose(event).finally(() => { choosing = null })
    return choosing
  }

  return {
    canInstall: readonly(canInstall),
    isStandalone: readonly(isStandalone),
    isInstalled: readonly(isInstalled),
    prompt,
  }
}
