// Live notifications follow the access token; this pass is where they start.
// Their code loads with the first token: a visitor who is not signed in
// never needs it.
import { watch } from 'vue'
import { useAuthStore } from '../stores/auth'
import { accessToken } from '../api/client'

const notificationsPass = async (previousToken?: string | null) =>
  (await import('../utils/notificationsLive')).notificationsPass(previousToken)

export default defineNuxtPlugin({
  name: 'notifications-live',
  async setup() {
    const auth = useAuthStore()
    if (auth.signedIn) await notificationsPass()
    watch(accessToken, (_token, previous) => { void notificationsPass(previous) })
  },
})
