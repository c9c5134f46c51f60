// Guards every page under /user and the sign-in page. Decisions follow the
// matched route, not the typed text: the router matches paths without regard
// to case, so "/User/Admin/users" is the moderator route as well.
import { endSession, signInAddress, verifySession } from '../utils/session'
import { safeReturnPath } from '../utils/returnUrl'
import { useAuthStore } from '../stores/auth'

export default defineNuxtRouteMiddleware(async (to) => {
  const auth = useAuthStore()
  const signInPath = to.name === 'account-auth' || to.name === 'auth-callback'
  const toSignIn = () => navigateTo(signInAddress(to.fullPath), { replace: true })

  if (!auth.signedIn) {
    return signInPath ? undefined : toSignIn()
  }
  const session = await verifySession()
  if (!session.isAuthenticated) {
    // A refused token ends the session like any sign-out: every account
    // store, the library's saved copy of this account included.
    return endSession(signInPath ? {} : { signIn: { returnUrl: to.fullPath } })
  }
  auth.setAuthenticated(true)

  const staffOnly = to.matched.some(record => record.path === '/user/admin' || record.path.startsWith('/user/admin/'))
  if (staffOnly && session.data?.is_staff !== true) {
    return navigateTo('/user/dashboard') // in the navigation's own mode
  }
  if (to.name === 'account-auth') {
    const returnUrl = to.query.returnUrl
    if (typeof returnUrl === 'string' && returnUrl !== '') {
      const path = safeReturnPath(returnUrl)
      if (!path) throw createError({ statusCode: 400, statusMessage: 'Недопустимый адрес возврата' })
      return navigateTo(path, { replace: true })
    }
    return navigateTo('/user/dashboard', { replace: true })
  }
})
