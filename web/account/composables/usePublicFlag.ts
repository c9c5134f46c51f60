// The public-page switch of the gamer card. Each flip is saved, one save after
// another so the backend ends with the player's last choice; when the latest
// save fails the switch goes back to the value the backend last accepted and
// says so, instead of showing a choice that was never stored.
import { ref } from 'vue'
import { useApi } from '#core/composables/useApi'

export const PUBLIC_FLAG_FAILED = 'Не удалось сохранить. Попробуй ещё раз.'

export function createPublicFlag(save: (value: boolean) => Promise<boolean>) {
  const isPublic = ref(false)
  const failed = ref(false)
  let accepted = false
  let flips = 0
  let queue: Promise<void> = Promise.resolve()

  /** The value read from the account record. */
  function loaded(value: boolean) {
    accepted = value
    if (flips === 0) isPublic.value = value
  }

  function change(value: boolean): Promise<void> {
    isPublic.value = value
    failed.value = false
    const mine = ++flips
    queue = queue.then(async () => {
      const ok = await save(value).catch(() => false)
      if (ok) accepted = value
      if (mine === flips && !ok) {
        isPublic.value = accepted
        failed.value = true
      }
    })
    return queue
  }

  return { isPublic, failed, loaded, change }
}

export function usePublicFlag() {
  return createPublicFlag(async (value) => {
    const { error } = await useApi('user/', 'PATCH', { is_public: value })
    return !error.value
  })
}
