// Runs first on every navigation: the pages the target does not show hold
// their answers now, while the guards after this one may still be reading,
// until the router has left them or given the move up (plugins/00.pageMoves.ts).
import { leavePagesFor } from '../api/lifetime'

export default defineNuxtRouteMiddleware((to) => {
  leavePagesFor(to)
})
