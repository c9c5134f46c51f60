// The games store's copy belongs to the account that filled it. The store
// loads with the library page, but a token cleared in a visit that never
// opened it must still empty the last account's copy: the store loads then.
import { watch } from 'vue'
import { useAuthStore } from '#core/stores/auth'

export default defineNuxtPlugin({
  name: 'games-session',
  enforce: 'post',
  setup() {
    const auth = useAuthStore()
    watch(() => auth.accessToken, (token) => {
      if (!token) void import('../stores/games').then(games => games.useGamesStore().$reset())
    })
  },
})
