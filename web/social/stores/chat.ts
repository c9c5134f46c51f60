// The signed-in user's chat threads and their unread total. Loaded once per
// sign-in by the left bar and on every visit of the conversations list; the
// conversation view merges single threads into it. Not kept across page loads.
import { readList } from '#core/utils/records'
import { markRaw, toRaw } from 'vue'
import { defineStore } from 'pinia'
import { registerAccountStore } from '#core/utils/session/registry'
import { nonEmptyText } from '#core/utils/present'
import type { ChatId, ChatThread } from '../types/chat'
import { getThreads } from '../api/chat'
import { readUnreadCount, sameThread } from '../utils/threadRecords'

export interface ChatState {
  threads: ChatThread[]
  loading: boolean
  error: string | null
  initialized: boolean
  lastFetchedAt: number | null
}

const initialState = (): ChatState => ({
  threads: [],
  loading: false,
  error: null,
  initialized: false,
  lastFetchedAt: null,
})

// A thread is only ever replaced (merged into a new record), never changed in
// place: held raw, thousands of them cost the reactivity system nothing.
const kept = (thread: object) => markRaw(toRaw(thread))

// Threads marked read, each with the stamp of its mark. A read of threads
// takes a stamp when it leaves (`readStamp`); when it answers, a thread
// marked read after that keeps its 0, since the reply's count was made
// before the mark.
let clock = 0
const readMarks = new WeakMap<object, Map<string, number>>()
const marksOf = (store: object) => {
  let marks = readMarks.get(store)
  if (!marks) readMarks.set(store, marks = new Map())
  return marks
}
function markedSince(store: object, id: unknown, since: number | undefined): boolean {
  if (since === undefined || id === undefined || id === null) return false
  return (marksOf(store).get(String(id)) ?? -1) > since
}
function keptRead<T extends Partial<ChatThread>>(store: object, thread: T, since: number | undefined): T {
  return markedSince(store, thread.id, since) && readUnreadCount(thread.unread_count) !== 0 ? { ...thread, unread_count: 0 } : thread
}

const useChatStore = defineStore('chat', {
  state: initialState,

  getters: {
    totalUnread: (state): number => Array.isArray(state.threads)
      ? state.threads.reduce((sum, thread) => sum + readUnreadCount(thread?.unread_count), 0)
      : 0,
  },

  actions: {
    /** The stamp a read of threads takes when it leaves, for `setThreads` and `upsertThread`. */
    readStamp(): number {
      return clock
    },

    setThreads(list: unknown, since?: number): void {
      this.threads = readList<ChatThread>(list).map(thread => kept(keptRead(this, thread, since)) as ChatThread)
      this.initialized = true
      this.error = null
    },

    upsertThread(thread: Partial<ChatThread> | null | undefined, since?: number): void {
      if (!thread || typeof thread !== 'object') return
      thread = keptRead(this, thread, since)
      const threads = Array.isArray(this.threads) ? this.threads : []
      const at = threads.findIndex(entry => sameThread(entry?.id, thread.id))
      this.threads = at < 0
        ? [kept(thread) as ChatThread, ...threads]
        : threads.map((entry, i) => (i === at ? kept({ ...entry, ...thread }) as ChatThread : entry))
    },

    updateThreadUnread(threadId: ChatId, count: unknown): void {
      const unread = readUnreadCount(count)
      if (unread === 0 && threadId !== undefined && threadId !== null) marksOf(this).set(String(threadId), ++clock)
      if (!Array.isArray(this.threads)) return
      const at = this.threads.findIndex(entry => sameThread(entry?.id, threadId))
      if (at < 0) return
      if (this.threads[at].unread_count === unread) return
      this.threads = this.threads.map((entry, i) => (i === at ? kept({ ...entry, unread_count: unread }) as ChatThread : entry))
    },

    async fetchThreads(force = false): Promise<void> {
      // Once a list is held only a forced call asks again; never two at once.
      if (this.loading || (this.initialized && !force)) return
      this.loading = true
      this.error = null
      const since = this.readStamp()
      try {
        const result = await getThreads()
        if (result.ok) {
          this.setThreads(Array.isArray(result.data) ? result.data : [], since)
          this.lastFetchedAt = Date.now()
          this.initialized = true
        } else {
          const error = (result.data as { error?: unknown } | null)?.error
          this.error = nonEmptyText(error) ? error : 'Не удалось загрузить беседы'
          this.initialized = false
        }
      } catch (failure) {
        console.error('ChatStore fetchThreads error:', failure)
        this.error = (failure instanceof Error && failure.message) || 'Ошибка при загрузке бесед'
        this.initialized = false
      } finally {
        this.loading = false
      }
    },

    reset(): void {
      readMarks.delete(this)
      this.$reset()
    },
  },
})

registerAccountStore(useChatStore, store => store.reset())

// Exported apart from its definition so auto-import scanning sees only the store.
export { useChatStore }
