// The social actions of the public gamer page. Each re-reads the relationship
// when pressed: the row follows the friends store, which may change while the
// request dialog is open. A visitor is sent to sign in before anything goes
// out; every failure is told in a blocking alert, and the store changes only
// on success.
import { ref } from 'vue'
import type { SupportPrefill } from '#core/utils/support'
import { SIGN_IN_PAGE } from '#core/api'
import { filled } from '#core/utils/present'
import { useWriteLock } from '#core/composables/useWriteLock'
import { gamerComplaintPrefill, sameId, type GamerId } from '../utils/publicGamer'

type Result = { success: boolean, error?: string }

export interface GamerFriendsStore {
  friends: ReadonlyArray<{ friend_id?: unknown, friendship_id?: unknown, id?: unknown }>
  incomingRequests: ReadonlyArray<{ id?: unknown, from_user?: unknown }>
  sendRequest: (to: GamerId, message: string) => Promise<Result>
  acceptRequest: (id: GamerId) => Promise<Result>
  rejectRequest: (id: GamerId) => Promise<Result>
  removeFriend: (id: GamerId) => Promise<Result>
  blockUser: (id: GamerId) => Promise<Result>
  unblockUser: (id: GamerId) => Promise<Result>
}

export interface GamerActionsContext {
  signedIn: () => boolean
  relationship: () => string
  gamerId: () => GamerId | undefined
  nickname: () => string
  store: GamerFriendsStore
  openThread: (id: GamerId | undefined) => Promise<void>
  openSupport: (prefill: SupportPrefill) => void
  navigate: (path: string) => unknown
  alert: (text: string) => void
  confirm: (text: string) => boolean
}

const REQUESTS_RESTRICTED = 'Этот игрок ограничил заявки в друзья.'

export function createGamerActions(ctx: GamerActionsContext) {
  const dialogOpen = ref(false)
  const requestMessage = ref('')
  const sending = ref(false)

  // False when a visitor was sent to sign in.
  function signedInOrAway(): boolean {
    if (ctx.signedIn()) return true
    void ctx.navigate(SIGN_IN_PAGE)
    return false
  }

  // The relationship's changes take one press at a time: a second one while
  // the first is under way would send the same change again.
  const change = useWriteLock()
  const changing = () => change.busy()

  function run(action: () => Promise<Result>, ownText: string) {
    return change.run(async () => {
      const result = await action()
      if (!result.success) ctx.alert(result.error || ownText)
    })
  }

  function add() {
    if (!signedInOrAway()) return
    if (ctx.relationship() === 'BLOCKED_BY_THEM') return ctx.alert(REQUESTS_RESTRICTED)
    dialogOpen.value = true
  }

  async function send() {
    if (ctx.relationship() === 'BLOCKED_BY_THEM') return ctx.alert(REQUESTS_RESTRICTED)
    const id = ctx.gamerId()
    if (id === undefined) return ctx.alert('Не удалось определить пользователя для отправки заявки.')
    if (sending.value) return
    sending.value = true
    try {
      const result = await ctx.store.sendRequest(id, requestMessage.value)
      if (result.success) {
        dialogOpen.value = false
        requestMessage.value = ''
      } else {
        ctx.alert(result.error || 'Ошибка отправки заявки')
      }
    } finally {
      sending.value = false
    }
  }

  const incomingRequest = () => ctx.store.incomingRequests.find(r => sameId(r.from_user, ctx.gamerId()))

  async function accept() {
    if (changing()) return
    const request = incomingRequest()
    if (!request) return
    await run(() => ctx.store.acceptRequest(request.id as GamerId), 'Ошибка принятия заявки')
  }

  async function decline() {
    if (changing()) return
    const request = incomingRequest()
    if (!request) return
    await run(() => ctx.store.rejectRequest(request.id as GamerId), 'Ошибка отклонения заявки')
  }

  async function remove() {
    if (!signedInOrAway() || changing()) return
    const friend = ctx.store.friends.find(f => sameId(f.friend_id, ctx.gamerId()))
    if (!friend) return ctx.alert('Не удалось найти дружбу для удаления.')
    const friendshipId = filled(friend.friendship_id) ? friend.friendship_id : friend.id
    if (!filled(friendshipId)) return ctx.alert('Не удалось определить идентификатор дружбы.')
    if (!ctx.confirm(`Удалить ${ctx.nickname()} из друзей?`)) return
    await run(() => ctx.store.removeFriend(friendshipId as GamerId), 'Ошибка удаления друга')
  }

  async function block() {
    if (!signedInOrAway() || changing()) return
    const id = ctx.gamerId()
    if (id === undefined) return ctx.alert('Не удалось определить пользователя для блокировки.')
    if (!ctx.confirm(`Заблокировать ${ctx.nickname()}?`)) return
    await run(() => ctx.store.blockUser(id), 'Ошибка блокировки')
  }

  async function unblock() {
    if (!signedInOrAway() || changing()) return
    const id = ctx.gamerId()
    if (id === undefined) return ctx.alert('Не удалось определить пользователя для разблокировки.')
    if (!ctx.confirm(`Разблокировать ${ctx.nickname()}?`)) return
    await run(() => ctx.store.unblockUser(id), 'Ошибка разблокировки')
  }

  // The opener holds the checks of this press and its guard against a second start.
  const write = () => ctx.openThread(ctx.gamerId())

  function complain() {
    if (!signedInOrAway()) return
    ctx.openSupport(gamerComplaintPrefill(ctx.nickname(), ctx.gamerId()))
  }

  return { dialogOpen, requestMessage, sending, changing, add, send, accept, decline, remove, block, unblock, write, complain }
}
