// The unread counter and the loaded inbox pages. Not persisted: every page
// load starts from the defaults.
import { defineStore } from 'pinia'
import { useAuthStore } from './auth'
import { orThrow } from '../api/client'
import { getInbox, markInboxAllRead, markInboxRead, type InboxReply } from '../api/notifications'
import { registerAccountStore } from '../utils/session/registry'

export interface InboxNotification {
  id: number | string
  title: string
  body: string
  type_code: string
  type_title: string
  data: Record<string, unknown>
  is_read: boolean
  created_at: string
}

export interface FetchInboxOptions {
  page?: number
  pageSize?: number
  unreadOnly?: boolean
  append?: boolean
}

const asNumber = (value: unknown): number => {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) ? n : 0
}

// The reply's page size, but never above the size asked for: the next
// refresh asks for this size again.
function replyPageSize(value: unknown, asked: number): number {
  if (value === undefined || value === null) return asked
  const size = asNumber(value)
  return size > 0 && size <= asked ? size : asked
}

const defaults = () => ({
  unreadCount: 0,
  inbox: [] as InboxNotification[],
  inboxTotal: 0,
  inboxPage: 1,
  inboxPageSize: 20,
  loadingInbox: false,
  loadingUnread: false,
  initialized: false,
  // Whether the shown list holds unread items only, and a count of the
  // replies that replaced it: an appended page that started before a
  // replacement belongs to another list and is dropped.
  inboxUnreadOnly: false,
  inboxVersion: 0,
  error: null as string | null,
  lastFetchedAt: null as number | null,
})

export const useNotificationsStore = defineStore('notifications', {
  state: defaults,
  actions: {
    async fetchUnreadCount(): Promise<number> {
      if (!useAuthStore().signedIn) {
        this.unreadCount = 0
        return 0
      }
      this.loadingUnread = true
      try {
        const reply = orThrow(await getInbox({ unread: 1, page: 1, page_size: 1 }))
        this.unreadCount = asNumber(reply?.count)
      } catch (error) {
        console.error('Failed to fetch notifications unread count:', error)
        this.error = 'Не удалось загрузить количество уведомлений'
      } finally {
        this.loadingUnread = false
      }
      return this.unreadCount
    },

    async fetchInbox({ page = 1, pageSize = 20, unreadOnly = false, append = false }: FetchInboxOptions = {}): Promise<InboxNotification[]> {
      if (!useAuthStore().signedIn) {
        this.inbox = []
        return this.inbox
      }
      this.error = null
      this.loadingInbox = true
      try {
        const query: Record<string, number> = { page, page_size: pageSize }
        if (unreadOnly) query.unread = 1
        const version = this.inboxVersion
        const reply = orThrow(await getInbox(query))
        if (append && version !== this.inboxVersion) return this.inbox
        // A reply holds at most the page asked for, whatever the backend sends.
        const results = Array.isArray(reply?.results) ? (reply.results as InboxNotification[]).slice(0, pageSize) : []
        if (append) {
          // Two quick presses ask for the same page: an item is listed once.
          const listed = new Set(this.inbox.map(n => String(n.id)))
          this.inbox = [...this.inbox, ...results.filter(n => !listed.has(String(n?.id)))]
        } else {
          this.inbox = results
          this.inboxUnreadOnly = unreadOnly
          this.inboxVersion += 1
        }
        this.inboxTotal = reply?.count === undefined || reply?.count === null ? this.inbox.length : asNumber(reply.count)
        this.inboxPage = reply?.page === undefined || reply?.page === null ? page : asNumber(reply.page)
        this.inboxPageSize = replyPageSize(reply?.page_size, pageSize)
        this.initialized = true
        this.lastFetchedAt = Date.now()
      } catch (error) {
        console.error('Failed to fetch notifications inbox:', error)
        this.error = 'Не удалось загрузить уведомления'
      } finally {
        this.loadingInbox = false
      }
      return this.inbox
    },

    async markAsRead(id: number | string): Promise<boolean> {
      if (!useAuthStore().signedIn || id === '' || id === null || id === undefined) return false
      try {
        orThrow(await markInboxRead(id))
      } catch (error) {
        console.error('Failed to mark notification as read:', error)
        return false
      }
      const item = this.inbox.find(n => String(n.id) === String(id))
      if (item && !item.is_read) {
        item.is_read = true
        if (this.unreadCount > 0) this.unreadCount -= 1
      }
      return true
    },

    async markAllAsRead(): Promise<number> {
      if (!useAuthStore().signedIn) return 0
      try {
        const reply = orThrow(await markInboxAllRead())
        this.unreadCount = 0
        for (const item of this.inbox) item.is_read = true
        return asNumber(reply?.updated)
      } catch (error) {
        console.error('Failed to mark all notifications as read:', error)
        return 0
      }
    },

    reset() {
      // A page still on its way belongs to the list before the reset.
      const version = this.inboxVersion + 1
      this.$patch(defaults() as never)
      this.inboxVersion = version
    },
  },
})

registerAccountStore(useNotificationsStore, store => store.reset())
