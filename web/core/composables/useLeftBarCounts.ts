// The left bar's badge counts: what the areas registered (friend requests,
// unread messages) and the unread notifications, loaded at each sign-in and
// emptied when the signed-in flag drops; the unread count is asked again
// every 30 s while signed in.
import { computed, onBeforeUnmount, watch } from 'vue'
import type { MenuCounts } from '../utils/leftBarMenu'
import { leftBarBadges, type BadgeKey } from '../utils/leftBarRegistry'
import { onSessionEnd } from '../utils/session'
import { useAuthStore } from '../stores/auth'
import { useNotificationsStore } from '../stores/notifications'

const POLL_MS = 30_000

export function useLeftBarCounts() {
  const auth = useAuthStore()
  const notifications = useNotificationsStore()
  const badges = leftBarBadges()
  const badgeCount = (key: BadgeKey) => badges.find(badge => badge.key === key)?.count() ?? 0
  const counts = computed<MenuCounts>(() => ({
    friendRequests: badgeCount('friendRequests'),
    unreadMessages: badgeCount('unreadMessages'),
    unreadNotifications: notifications.unreadCount ?? 0,
  }))

  let poll: ReturnType<typeof setInterval> | null = null
  function stopPoll() {
    if (poll !== null) clearInterval(poll)
    poll = null
  }
  function startPoll() {
    stopPoll()
    poll = setInterval(() => { void notifications.fetchUnreadCount() }, POLL_MS)
  }
  const forgetPollAtSessionEnd = onSessionEnd(stopPoll)

  watch(() => auth.isAuthenticated, (signedIn) => {
    if (signedIn) {
      // Side by side; each store keeps its own failure.
      for (const badge of badges) void badge.load?.()
      void notifications.fetchUnreadCount()
      startPoll()
    } else {
      for (const badge of badges) badge.clear?.()
      notifications.reset()
      stopPoll()
    }
  }, { immediate: true })

  onBeforeUnmount(() => {
    stopPoll()
    forgetPollAtSessionEnd()
  })
  return counts
}
