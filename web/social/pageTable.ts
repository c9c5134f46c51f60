// The social area's pages in the player's corner: friends, messages and notifications.
import type { PageRow } from '#core/utils/pageRegistry'

export const pages: readonly PageRow[] = [
  { path: '/user/friends', menu: { group: 'account', place: 3, title: 'Друзья', badge: 'friendRequests' } },
  { path: '/user/messages', menu: { group: 'account', place: 4, title: 'Сообщения', badge: 'unreadMessages' } },
  { path: '/user/notifications', menu: { group: 'account', place: 5, title: 'Уведомления', badge: 'unreadNotifications' } },
]
