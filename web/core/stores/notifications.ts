// The unread counter and the loaded inbox pages. Not persisted: every page
// load starts from the defaults.
import { readListOf } from '../utils/records'
import { defineStore } from 'pinia'
import { useAuthStore } from './auth'
import { orThrow } from '../api/client'
import { sessionLifetime, type Lifetime } from '../api/lifetime'
import { getInbox, markInboxAllRead, markInboxRead } from '../api/notifications'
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
  // replies that replaced it.
  inboxUnreadOnly: false,
  inboxVersion: 0,
  // The last list read failed: an empty list then is not known to be empty.
  inboxFailed: false,
  error: null as string | null,
  lastFetchedAt: null as number | null,
})

// Whose answers the store still takes. Everything it reads belongs to the
// session (and ends at a reset): a read that started before the session
// ended never writes into the emptied store. The list's reads belong to the
// filter they asked for: a read of the other filter (a tab the player
// switched to) supersedes them, while reads of one filter (the polls, the
// live refresh) are all taken and the one that comes last sets the list. An
// appended page belongs to the list it was asked after: a replacement that
// arrives first drops it.
interface Readers {
  store: Lifetime
  unreadOnly: boolean
  list: Lifetime
  appends: Lifetime
}

const readers = new WeakMap<object, Readers>()

function readersOf(store: object): Readers {
  let r = readers.get(store)
  if (!r || r.store.ended) {
    const own = sessionLifetime().child()
    const list = own.child()
    r = { store: own, unreadOnly: false, list, appends: list.child() }
    readers.set(store, r)
  }
  return r
}

function listReader(store: object, unreadOnly: boolean): Lifetime {
  const r = readersOf(store)
  if (r.unreadOnly !== unreadOnly) {
    r.list.end()
    r.list = r.store.child()
    r.appends = r.list.child()
    r.unreadOnly = unreadOnly
  }
  return r.list
}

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
        const answer = await readersOf(this).store.keep(signal => getInbox({ unread: 1, page: 1, page_size: 1 }, signal))
        if (!answer.kept) return this.unreadCount
        this.unreadCount = asNumber(orThrow(answer.value)?.count)
      } catch (error) {
        console.error('Failed to fetch notifications unread count:', error)
        this.error = 'Не удалось загрузить количество уведомлений'
      }
      this.loadingUnread = false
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
        const reader = append ? readersOf(this).appends : listReader(this, unreadOnly)
        const answer = await reader.keep(signal => getInbox(query, signal))
        if (!answer.kept) return this.inbox
        const reply = orThrow(answer.value)
        // A reply holds at most the page asked for, whatever the backend sends.
        const results = readListOf<InboxNotification>(reply, 'results').slice(0, pageSize)
        if (append) {
          // Two quick presses ask for the same page: an item is listed once.
          const listed = new Set(this.inbox.map(n => String(n.id)))
          this.inbox = [...this.inbox, ...results.filter(n => !listed.has(String(n?.id)))]
        } else {
          this.inbox = results
          this.inboxUnreadOnly = unreadOnly
          this.inboxVersion += 1
          const r = readersOf(this)
          r.appends.end()
          r.appends = r.list.child()
        }
        this.inboxTotal = reply?.count === undefined || reply?.count === null ? this.inbox.length : asNumber(reply.count)
        this.inboxPage = reply?.page === undefined || reply?.page === null ? page : asNumber(reply.page)
        this.inboxPageSize = replyPageSize(reply?.page_size, pageSize)
        this.initialized = true
        this.inboxFailed = false
        this.lastFetchedAt = Date.now()
      } catch (error) {
        console.error('Failed to fetch notifications inbox:', error)
        this.error = 'Не удалось загрузить уведомления'
        this.inboxFailed = true
      }
      this.loadingInbox = false
      return this.inbox
    },

    async markAsRead(id: number | string): Promise<boolean> {
      if (!useAuthStore().signedIn || id === '' || id === null || id === undefined) return false
      try {
        // The mark is sent whatever happens; only its answer may come too late.
        const answer = await readersOf(this).store.keep(() => markInboxRead(id))
        if (!answer.kept) return false
        orThrow(answer.value)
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
        const answer = await readersOf(this).store.keep(() => markInboxAllRead())
        if (!answer.kept) return 0
        const reply = orThrow(answer.value)
        this.unreadCount = 0
        for (const item of this.inbox) item.is_read = true
        return asNumber(reply?.updated)
      } catch (error) {
        console.error('Failed to mark all notifications as read:', error)
        return 0
      }
    },

    reset() {
      // What is still on its way belongs to the store before the reset.
      readers.get(this)?.store.end()
      readers.delete(this)
      this.$patch(defaults() as never)
    },
  },
})

registerAccountStore(useNotificationsStore, store => store.reset())
