// The public-page switch of the gamer card. Each flip is saved at once, so a
// save that never answers holds back no later choice; the answer to the
// latest flip decides what the switch shows (earlier answers are dropped).
// When that save fails the switch goes back to the value the backend last
// accepted and says so, instead of showing a choice that was never stored.
import { ref } from 'vue'
import { useApi } from '#core/composables/useApi'

export const PUBLIC_FLAG_FAILED = 'Не удалось сохранить. Попробуй ещё раз.'

export function createPublicFlag(save: (value: boolean) => Promise<boolean>) {
  const isPublic = ref(false)
  const failed = ref(false)
  let accepted = false
  // Tickets: the latest flip, and the flip whose value the backend last accepted.
  let latest = 0
  let acceptedTicket = 0

  /** The value read from the account record. */
  function loaded(value: boolean) {
    if (acceptedTicket === 0) accepted = value
    if (latest === 0) isPublic.value = value
  }

  async function change(value: boolean): Promise<void> {
    isPublic.value = value
    failed.value = false
    const ticket = ++latest
    const ok = await save(value).catch(() => false)
    if (ok && ticket > acceptedTicket) {
      accepted = value
      acceptedTicket = ticket
    }
    if (ticket !== latest || ok) return
    isPublic.value = accepted
    failed.value = true
  }

  return { isPublic, failed, loaded, change }
}

export function usePublicFlag() {
  return createPublicFlag(async (value) => {
    const { error } = await useApi('user/', 'PATCH', { is_public: value })
    return !error.value
  })
}
