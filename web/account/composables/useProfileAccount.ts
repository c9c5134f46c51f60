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
  loadAccount: () => Promise<void>
}

export function useProfileAccount(): ProfileAccount {
  const form = reactive(emptyProfileForm())
  const steamLinked = ref(false)
  const xboxLinked = ref(false)
  const psLinked = ref(false)

  async function loadAccount() {
    const reply = await getAccount()
    if (!reply.ok) {
      console.error('Error fetching data:', reply.message)
      return
    }
    Object.assign(form, profileFormFrom(reply.data))
    // A flag once set stays set: the page offers no unlinking.
    if (form.steam_id) steamLinked.value = true
    if (form.ps_id) psLinked.value = true
    if (form.xbox_id) xboxLinked.value = true
  }

  return { form, steamLinked, xboxLinked, psLinked, loadAccount }
}
