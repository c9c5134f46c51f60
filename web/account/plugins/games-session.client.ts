// The games store's copy belongs to the account that filled it. The store
// loads with the library page, but a sign-out in a visit that never opened it
// must still empty the last account's copy: the sign-out loads it then.
import { registerAccountStoreLoader } from '#core/utils/session/registry'

export default defineNuxtPlugin({
  name: 'games-session',
  enforce: 'post',
  setup() {
    registerAccountStoreLoader(() => import('../stores/games'))
  },
})
