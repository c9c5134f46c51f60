// Live notifications follow the access token; this pass is where they start.
import { watch } from 'vue'
import { useAuthStore } from '../stores/auth'
import { notificationsPass } from '../utils/notificationsLive'

export default defineNuxtPlugin({
  name: 'notifications-live',
  async setup() {
    const auth = useAuthStore()
    await notificationsPass()
    watch(() => auth.accessToken, (_token, previous) => { void notificationsPass(previous) })
  },
})
