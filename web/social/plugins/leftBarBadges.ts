// The left bar's friend-request and unread-message badges. Their stores load
// with the bar's first sign-in, not with the client: until then a count is 0,
// and a sign-out loads the friends store to empty its persisted copy.
import { shallowRef } from 'vue'
import { registerLeftBarBadge } from '#core/utils/leftBarRegistry'
import { registerAccountStoreLoader } from '#core/utils/session/registry'
import type { useFriendsStore } from '../stores/friends'
import type { useChatStore } from '../stores/chat'

const loadFriendsStore = () => import('../stores/friends')

export default defineNuxtPlugin({
  name: 'social-left-bar-badges',
  setup() {
    registerAccountStoreLoader(loadFriendsStore)
    const friends = shallowRef<ReturnType<typeof useFriendsStore> | null>(null)
    const chat = shallowRef<ReturnType<typeof useChatStore> | null>(null)
    registerLeftBarBadge({
      key: 'friendRequests',
      count: () => friends.value?.incomingRequestsCount ?? friends.value?.incomingRequests?.length ?? 0,
      load: async () => {
        friends.value ??= (await loadFriendsStore()).useFriendsStore()
        return friends.value.fetchFriendRequests()
      },
    })
    registerLeftBarBadge({
      key: 'unreadMessages',
      count: () => chat.value?.totalUnread ?? 0,
      load: async () => {
        chat.value ??= (await import('../stores/chat')).useChatStore()
        return chat.value.fetchThreads()
      },
      clear: () => chat.value?.reset(),
    })
  },
})
