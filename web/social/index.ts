// The social area's public entry: what other areas may use of it.
export { default as FriendRequests } from './components/FriendRequests.vue'
export { useFriendsStore } from './stores/friends'
export { useOpenDirectThread } from './composables/openDirectThread'
export { normalizeUserId } from './utils/directThread'
export type { RelationshipStatus } from './types/chat'
export { default as NotificationSettingsPanel } from './components/NotificationSettingsPanel.vue'
