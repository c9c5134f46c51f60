// The `checkauth` guard. It runs on every navigation, so that a page's facts
// (its area's pageTable.ts) guard it wherever its file lives; it acts only on
// the pages whose facts ask for a session or staff, and on the sign-in page.
// Decisions follow the matched route, not the typed text: the router matches
// paths without regard to case, so "/User/Admin/users" is the moderator route
// as well.
import { endSession, signInAddress, verifySession } from '../utils/session'
import { safeReturnPath } from '../utils/returnUrl'
import { useAuthStore } from '../stores/auth'
import { sessionLifetime } from '../api/lifetime'
import { useUserStore } from '../stores/user'
import { factsOf, pageAddressOfRoute } from '../utils/pageRegistry'

export default defineNuxtRouteMiddleware(async (to) => {
  const matched = (fact: 'private' | 'staff') =>
    to.matched.some(record => factsOf(pageAddressOfRoute(record.path))[fact] === true)
  const staffPage = matched('staff')
  // A staff page is for a signed-in account first.
  const privatePage = staffPage || matched('private')
  if (!privatePage && to.name !== 'account-auth') return

  const auth = useAuthStore()
  const toSignIn = () => navigateTo(signInAddress(to.fullPath), { replace: true })

  if (!auth.signedIn) {
    return privatePage ? toSignIn() : undefined
  }
  // The answer belongs to the session that asked. Once that session ended
  // (a "Выход" meanwhile, another tab) the move is to the sign-in page: the
  // sign-out's own move was made while this guard ran, and the router gave
  // it to the guard.
  const answer = await sessionLifetime().keep(verifySession)
  if (!answer.kept) return navigateTo(signInAddress(), { replace: true })
  const session = answer.value
  if (session.refused) {
    // A refused token ends the session like any sign-out: every account
    // store, the library's saved copy of this account included.
    return endSession(privatePage ? { signIn: { returnUrl: to.fullPath } } : {})
  }
  // A backend out of reach, or failing, refused nothing: the session stands,
  // the page opens and its own reads say what they meet. Staff is then as
  // the last account record said.
  if (session.isAuthenticated) auth.setAuthenticated(true)
  const record = session.isAuthenticated ? session.data : useUserStore().user

  if (staffPage && record?.is_staff !== true) {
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
