// Stores that ask for persistence keep their whole state under their id,
// restored on first use and written back after every change. A store may name
// its own key, storage and members; the default storage is a cookie.
import { createPersistedState } from 'pinia-plugin-persistedstate'
import type { Pinia } from 'pinia'
import { cookieStore } from '../utils/persistence'

export default defineNuxtPlugin((nuxtApp) => {
  const { debug } = useRuntimeConfig().public.persistedState as { debug: boolean }
  ;(nuxtApp.$pinia as Pinia).use(createPersistedState({ storage: cookieStore, debug }))
})
