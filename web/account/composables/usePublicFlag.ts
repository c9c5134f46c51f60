// The public-page switch of the gamer card. Each flip is saved at once, so a
// save that never answers holds back no later choice. After the last answer
// the switch shows what the backend holds: the latest flip's value when its
// save succeeded; when it failed, the value last accepted (an earlier flip's
// save that succeeded, even one that answered later, else the value read),
// and it says so instead of showing a choice that was never stored.
import { ref } from 'vue'
import { pageLifetime, saveSeries } from '#core/api'
import { useApi } from '#core/composables/useApi'

export const PUBLIC_FLAG_FAILED = 'Не удалось сохранить. Попробуй ещё раз.'

export function createPublicFlag(save: (value: boolean) => Promise<boolean>) {
  const isPublic = ref(false)
  const failed = ref(false)
  const saves = saveSeries(pageLifetime(), false)
  let flipped = false

  /** The value read from the account record. */
  function loaded(value: boolean) {
    saves.read(value)
    if (!flipped) isPublic.value = value
  }

  async function change(value: boolean): Promise<void> {
    isPublic.value = value
    failed.value = false
    flipped = true
    const after = await saves.save(async () => {
      if (await save(value).catch(() => false)) return value
      throw new Error('not saved')
    })
    if (!after) return
    isPublic.value = after.value
    failed.value = after.failed
  }

  return { isPublic, failed, loaded, change }
}

export function usePublicFlag() {
  return createPublicFlag(async (value) => {
    const { error } = await useApi('user/', 'PATCH', { is_public: value })
    return !error.value
  })
}
