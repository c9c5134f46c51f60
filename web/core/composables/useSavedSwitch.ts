// A switch whose every flip is saved at once, so a save that never answers
// holds back no later choice. After the last answer the switch shows what the
// backend holds: the latest flip's value when its save succeeded; when it
// failed, the value last accepted (an earlier flip's save that succeeded,
// even one that answered later, else the value read), and `failed` says so
// instead of showing a choice that was never stored.
import { ref } from 'vue'
import { latestOf, pageLifetime, saveSeries } from '../api'

export function useSavedSwitch(save: (value: boolean) => Promise<boolean>) {
  const value = ref(false)
  const failed = ref(false)
  // Each record's saves under a lifetime of their own: a restart ends the last.
  const nextSeries = latestOf(pageLifetime())
  let saves = saveSeries(nextSeries(), false)
  let flipped = false

  /** The stored value, read once it is known; a flip made before it wins. */
  function loaded(stored: boolean) {
    saves.read(stored)
    if (!flipped) value.value = stored
  }

  /** Another record (another account, or none): its value, whatever flips are under way. */
  function restart(stored: boolean) {
    saves = saveSeries(nextSeries(), stored)
    flipped = false
    value.value = stored
    failed.value = false
  }

  async function change(next: boolean): Promise<void> {
    value.value = next
    failed.value = false
    flipped = true
    const after = await saves.save(async () => {
      if (await save(next).catch(() => false)) return next
      throw new Error('not saved')
    })
    if (!after) return
    value.value = after.value
    failed.value = after.failed
  }

  return { value, failed, loaded, restart, change }
}
