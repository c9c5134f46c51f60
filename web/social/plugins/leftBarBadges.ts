// The left bar's friend-request and unread-message badges.
import { registerLeftBarBadge } from '#core/utils/leftBarRegistry'
import { useFriendsStore } from '../stores/friends'
import { useChatStore } from '../stores/chat'

export default defineNuxtPlugin({
  name: 'social-left-bar-badges',
  setup() {
    registerLeftBarBadge({
      key: 'friendRequests',
      count: () => {
        const friends = useFriendsStore()
        return friends.incomingRequestsCount ?? friends.incomingRequests?.length ?? 0
      },
      load: () => useFriendsStore().fetchFriendRequests(),
    })
    registerLeftBarBadge({
      key: 'unreadMessages',
      count: () => useChatStore().totalUnread ?? 0,
      load: () => useChatStore().fetchThreads(),
      clear: () => useChatStore().reset(),
    })
  },
})
