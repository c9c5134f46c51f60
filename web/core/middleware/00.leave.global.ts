// Runs first on every navigation: the pages the target does not show stop
// taking answers now, while the guards after this one may still be reading.
import { leavePagesFor } from '../api/lifetime'

export default defineNuxtRouteMiddleware((to) => {
  leavePagesFor(to)
})
