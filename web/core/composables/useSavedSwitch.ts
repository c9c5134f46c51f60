// A switch whose every flip is saved at once, so a save that never answers
// holds back no later choice; the answer to the latest flip decides what the
// switch shows (earlier answers are dropped). When that save fails the switch
// goes back to the value the backend last accepted and `failed` says so,
// instead of showing a choice that was never stored.
import { ref } from 'vue'

export function useSavedSwitch(save: (value: boolean) => Promise<boolean>) {
  const value = ref(false)
  const failed = ref(false)
  let accepted = false
  // Tickets: the latest flip, and the flip whose value the backend last accepted.
  let latest = 0
  let acceptedTicket = 0

  /** The stored value, read once it is known; a flip made before it wins. */
  function loaded(stored: boolean) {
    if (acceptedTicket === 0) accepted = stored
    if (latest === 0) value.value = stored
  }

  /** Another record (another account, or none): its value, whatever flips are under way. */
  function restart(stored: boolean) {
    latest += 1
    acceptedTicket = latest
    accepted = stored
    value.value = stored
    failed.value = false
  }

  async function change(next: boolean): Promise<void> {
    value.value = next
    failed.value = false
    const ticket = ++latest
    const ok = await save(next).catch(() => false)
    if (ok && ticket > acceptedTicket) {
      accepted = next
      acceptedTicket = ticket
    }
    if (ticket !== latest || ok) return
    value.value = accepted
    failed.value = true
  }

  return { value, failed, loaded, restart, change }
}
