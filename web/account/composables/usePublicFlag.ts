// The public-page switch of the gamer card: saved at each flip, the answer to
// the latest flip decides; a failed save puts the switch back and says so.
import { useApi } from '#core/composables/useApi'
import { useSavedSwitch } from '#core/composables/useSavedSwitch'

export const PUBLIC_FLAG_FAILED = 'Не удалось сохранить. Попробуй ещё раз.'

export function createPublicFlag(save: (value: boolean) => Promise<boolean>) {
  const { value: isPublic, failed, loaded, change } = useSavedSwitch(save)
  return { isPublic, failed, loaded, change }
}

export function usePublicFlag() {
  return createPublicFlag(async (value) => {
    const { error } = await useApi('user/', 'PATCH', { is_public: value })
    return !error.value
  })
}
