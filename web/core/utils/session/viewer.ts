// "Signed in?" of the pages that act towards another player (the public
// gamer page and the opener of a direct conversation): the held token counts
// as accepted, or the account record that the layout's check stored has an
// id. What the rest of the client asks is the auth store's (stores/auth.ts).
import { useAuthStore } from '../../stores/auth'
import { useUserStore } from '../../stores/user'
import { filled } from '../present'

export function viewerSignedIn(): boolean {
  const id = (useUserStore().user as { id?: unknown }).id
  return useAuthStore().isAuthenticated === true || filled(id)
}
