// The profile page's account state, one object the page hands to every panel:
// the working copy, the three linked flags and the reload. A reload replaces
// the whole copy, so every panel sees it at once.
import { reactive, ref, type Ref } from 'vue'
import { getAccount } from '../api/library'
import type { ProfileForm } from '../types/profile'
import { emptyProfileForm, profileFormFrom } from '../utils/profileForm'

export interface ProfileAccount {
  form: ProfileForm
  steamLinked: Ref<boolean>
  xboxLinked: Ref<boolean>
  psLinked: Ref<boolean>
  // No record has been read and the last read failed: the panels say so
  // instead of showing an empty copy as the account's (every platform
  // unlinked, no subscription). A later read that fails keeps what was read.
  readFailed: Ref<boolean>
  loadAccount: () => Promise<void>
}

export function useProfileAccount(): ProfileAccount {
  const form = reactive(emptyProfileForm())
  const steamLinked = ref(false)
  const xboxLinked = ref(false)
  const psLinked = ref(false)
  const readFailed = ref(false)
  let read = false

  async function loadAccount() {
    const reply = await getAccount()
    if (!reply.ok || typeof reply.data !== 'object' || reply.data === null) {
      console.error('Error fetching data:', reply.ok ? 'пустой ответ' : reply.message)
      if (!read && (reply.ok || reply.reason !== 'aborted')) readFailed.value = true
      return
    }
    read = true
    readFailed.value = false
    Object.assign(form, profileFormFrom(reply.data))
    // A flag once set stays set: the page offers no unlinking.
    if (form.steam_id) steamLinked.value = true
    if (form.ps_id) psLinked.value = true
    if (form.xbox_id) xboxLinked.value = true
  }

  return { form, steamLinked, xboxLinked, psLinked, readFailed, loadAccount }
}
