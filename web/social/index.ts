// The social area's public entry: what other areas may use of it.
export { default as FriendRequests } from './components/FriendRequests.vue'
export { default as NotificationSettingsPanel } from './components/NotificationSettingsPanel.vue'
