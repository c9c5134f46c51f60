// One visit of a conversation: the thread, its messages kept oldest first,
// who is typing, read marks, the live frames of the visit's own chat socket,
// and the pane's height and scrolling. The page provides it; the header, the
// composer and the pictures read it with `useConversation`.
import { computed, inject, nextTick, onBeforeUnmount, onMounted, provide, ref, shallowRef, triggerRef, watch, type InjectionKey } from 'vue'
import type { ChatId, ChatMessage, ChatParticipant, ChatThread } from '../types/chat'
import { getThread, getThreadMessages, markMessageRead } from '../api/chat'
import { useChatStore } from '../stores/chat'
import { useFriendsStore } from '../stores/friends'
import { resolveMediaUrl } from '../utils/chatFormat'
import { sameUser } from '../utils/socialRecords'
import { sameThread } from '../utils/threadRecords'
import {
  avatarInitials, isOwnMessage, messageOfFrame, newestMessages, newestOf, normalizeChatMessage, sortMessages,
  withMessages, withReadReceipts, withTyping, type TypingUser,
} from '../utils/conversation'
import { useChatSocket, type ChatFrame } from './useChatSocket'
import { useUserStore } from '#core/stores/user'

const SCROLL_DOWN_AFTER_PX = 200
const MIN_PANE_PX = 220
const FIRST_SCROLL_DELAY_MS = 150
// Closer to the end than this, the reader counts as at the bottom.
const AT_END_PX = 24
const LIST_PATH = '/user/messages'
// The one page the view asks for; a reply holding more keeps only its newest.
const PAGE_SIZE = 50
// The pane keeps what a conversation shows, its newest messages, as many as
// the page it reads: a flood of live ones cannot grow it, older ones leave it.
export const KEPT_MESSAGES = PAGE_SIZE
// Read marks of live messages go once the stream pauses this long, for the
// messages the pane still keeps: a burst marks no more than it leaves shown.
const MARK_PAUSE_MS = 300
// Where frames of the screen do not come (a window hidden in the tray draws
// none), live messages go in after this long all the same.
const FRAME_FALLBACK_MS = 100

/** The route parameter as a thread id: a number, and 0 counts as none. */
export function threadIdOf(param: unknown): number | null {
  const id = Number(Array.isArray(param) ? param[0] : param)
  return Number.isFinite(id) && id !== 0 ? id : null
}

/** Whether the pane is far enough from its end to offer the way down. */
type Pane = { scrollHeight: number, scrollTop: number, clientHeight: number }
const distanceFromEnd = (pane: Pane) => pane.scrollHeight - pane.scrollTop - pane.clientHeight
export const farFromEnd = (pane: Pane) => distanceFromEnd(pane) > SCROLL_DOWN_AFTER_PX

/** The list with messages merged in, keeping its newest `KEPT_MESSAGES`. */
const withKept = (list: readonly ChatMessage[], added: readonly ChatMessage[]) => {
  const merged = withMessages(list, added)
  return merged.length > KEPT_MESSAGES ? merged.slice(merged.length - KEPT_MESSAGES) : merged
}

// What changes whenever messages are added: the count, and once the pane is
// full the oldest and newest it keeps.
const extentOf = (list: readonly ChatMessage[]) => `${list.length} ${String(list[0]?.id)} ${String(list.at(-1)?.id)}`

/** Runs `run` at the next frame of the screen, or after the fallback if none comes; returns the cancel. */
function onNextFrame(run: () => void): () => void {
  let frame = 0
  let timer: ReturnType<typeof setTimeout> | undefined
  const cancel = () => {
    if (frame) cancelAnimationFrame(frame)
    clearTimeout(timer)
  }
  const once = () => {
    cancel()
    run()
  }
  frame = requestAnimationFrame(once)
  timer = setTimeout(once, FRAME_FALLBACK_MS)
  return cancel
}

function createConversationView(threadParam: unknown) {
  const chat = useChatStore()
  const friends = useFriendsStore()
  const userStore = useUserStore()
  const socket = useChatSocket()
  const router = useRouter()

  const threadId = threadIdOf(threadParam)
  const thread = shallowRef<ChatThread | null>(null)
  const messages = shallowRef<ChatMessage[]>([])
  const messagesLoading = ref(true)
  const typingUsers = shallowRef<readonly TypingUser[]>([])
  const showScrollDown = ref(false)
  const paneHeight = ref('auto')
  const firstScrollDone = ref(false)
  const viewerOpen = ref(false)
  const viewerUrl = ref('')
  let alive = true
  // Run on leaving, before the socket closes (the composer's pending typing stop).
  const leaveHooks: Array<() => void> = []
  // The template fills these: the messages pane and the composer area.
  const pane = ref<HTMLElement | null>(null)
  const composerArea = ref<HTMLElement | null>(null)

  const account = computed(() => userStore.user as { user_id?: unknown, nickname?: unknown, name?: unknown, avatar?: unknown, profile?: { avatar_url?: unknown, avatar?: unknown } | null })
  const userId = computed(() => account.value?.user_id)
  const participants = computed<ChatParticipant[]>(() => (Array.isArray(thread.value?.participants_info) ? thread.value.participants_info : []))
  const otherParticipant = computed(() => participants.value.find(p => !sameUser(p?.id, userId.value)) ?? null)
  const ownAvatar = computed(() => {
    const record = account.value
    for (const candidate of [record?.avatar, record?.profile?.avatar_url, record?.profile?.avatar]) {
      const url = resolveMediaUrl(candidate)
      if (url) return url
    }
    return null
  })
  const ownInitials = computed(() => {
    const record = account.value
    const name = [record?.nickname, record?.name].find(v => typeof v === 'string' && v.trim() !== '')
    return avatarInitials(name ?? 'Вы')
  })

  const timers = new Set<ReturnType<typeof setTimeout>>()
  function later(run: () => void, ms: number) {
    const timer = setTimeout(() => {
      timers.delete(timer)
      if (alive) run()
    }, ms)
    timers.add(timer)
  }

  // Replacing: going back must not land on the address that sent the user away.
  function backToList() {
    if (alive && router.currentRoute.value.path.startsWith(LIST_PATH)) void router.replace(LIST_PATH)
  }

  function fitMessagesHeight() {
    const element = pane.value
    if (!element) return
    const viewport = window.visualViewport?.height ?? window.innerHeight
    const top = element.getBoundingClientRect().top
    const composer = composerArea.value?.getBoundingClientRect().height ?? 0
    const margin = window.innerWidth <= 768 ? 96 : 40
    paneHeight.value = `${Math.max(viewport - top - composer - margin, MIN_PANE_PX)}px`
  }

  function scrollToNewest() {
    if (pane.value) pane.value.scrollTop = 999_999_999
  }

  function onPaneScroll() {
    if (pane.value) showScrollDown.value = farFromEnd(pane.value)
  }

  // A mark changes one message where it stands; the marks of one pass are
  // drawn together.
  let redrawQueued = false
  function setMessage(id: ChatId | null | undefined, change: Partial<ChatMessage>) {
    const list = messages.value
    const at = list.findIndex(m => sameUser(m.id, id))
    if (at < 0) return
    list[at] = { ...list[at], ...change }
    if (redrawQueued) return
    redrawQueued = true
    queueMicrotask(() => {
      redrawQueued = false
      triggerRef(messages)
    })
  }

  // Each message is marked once per visit, whatever the replies and frames
  // say about it afterwards; a mark that failed may go again.
  const marked = new Set<string>()
  async function markSeen(message: ChatMessage) {
    if (isOwnMessage(message, userId.value) || message.id === undefined || message.id === null) return
    const key = String(message.id)
    if (marked.has(key)) return
    marked.add(key)
    try {
      if (!(socket.isConnected.value && socket.markAsRead(message.id as ChatId))) await markMessageRead(message.id as ChatId)
      if (alive) setMessage(message.id, { is_read_by_me: true })
    }
    catch (error) {
      marked.delete(key)
      console.error('Error marking message as read:', error)
    }
  }

  function markAllSeen() {
    for (const message of messages.value) {
      if (!isOwnMessage(message, userId.value) && message.is_read_by_me !== true) void markSeen(message)
    }
    if (threadId !== null) chat.updateThreadUnread(threadId, 0)
  }

  async function loadThread() {
    if (threadId === null) return backToList()
    try {
      // Read marks made while this read is out win over the count it brings.
      const since = chat.readStamp()
      const reply = await getThread(threadId)
      if (reply.ok) {
        thread.value = reply.data as ChatThread
        chat.upsertThread(reply.data as ChatThread, since)
      }
      else {
        console.error('Failed to fetch thread:', reply.data)
        backToList()
      }
    }
    catch (error) {
      console.error('Error fetching thread:', error)
      backToList()
    }
  }

  async function firstScroll() {
    await nextTick()
    fitMessagesHeight()
    await nextTick()
    await nextTick()
    later(() => {
      scrollToNewest()
      firstScrollDone.value = true
      markAllSeen()
    }, FIRST_SCROLL_DELAY_MS)
  }

  // After a reconnect: what was posted while the socket was down. Merged by
  // id; the reader's place stays unless they were at the bottom (or
  // `follow`, after the user's own send). The latest read wins.
  let rereadTicket = 0
  let keepPlaceOnce = false
  async function rereadMessages({ follow = false } = {}) {
    if (threadId === null) return
    const ticket = ++rereadTicket
    try {
      const reply = await getThreadMessages(threadId, PAGE_SIZE)
      if (!alive || ticket !== rereadTicket) return
      if (!reply.ok) {
        console.error('Failed to fetch messages:', reply.data)
        return
      }
      const element = pane.value
      const atEnd = follow || !element || distanceFromEnd(element) <= AT_END_PX
      const merged = withKept(messages.value, newestMessages(reply.data, PAGE_SIZE))
      if (extentOf(merged) !== extentOf(messages.value)) keepPlaceOnce = !atEnd
      messages.value = merged
      if (firstScrollDone.value) markAllSeen()
    }
    catch (error) {
      console.error('Error fetching messages:', error)
    }
  }

  async function loadMessages() {
    if (threadId === null) return backToList()
    firstScrollDone.value = false
    messagesLoading.value = true
    try {
      const reply = await getThreadMessages(threadId, PAGE_SIZE)
      if (reply.ok) {
        messages.value = newestMessages(reply.data, PAGE_SIZE)
        void firstScroll()
      }
      else {
        console.error('Failed to fetch messages:', reply.data)
      }
    }
    catch (error) {
      console.error('Error fetching messages:', error)
    }
    finally {
      messagesLoading.value = false
    }
  }

  // Live frames wait for the next frame of the screen and go in together:
  // one sort, one redraw and one scroll for all the messages of a burst.
  let arrivals: ChatMessage[] = []
  let receipts: unknown[] = []
  let lastArrival: ChatMessage | null = null
  let cancelFrame: (() => void) | null = null
  let markTimer: ReturnType<typeof setTimeout> | null = null

  function receiveMessage(frame: ChatFrame) {
    const message = normalizeChatMessage(messageOfFrame(frame))
    arrivals.push(message)
    lastArrival = message
    // No more than the pane keeps waits, however long no frame comes.
    if (arrivals.length > 2 * KEPT_MESSAGES) arrivals = newestOf(arrivals, KEPT_MESSAGES)
    queueArrivals()
  }

  function receiveReceipt(messageId: unknown) {
    receipts.push(messageId)
    queueArrivals()
  }

  function queueArrivals() {
    if (!cancelFrame) cancelFrame = onNextFrame(takeArrivals)
  }

  function takeArrivals() {
    cancelFrame = null
    if (!alive) return
    const added = arrivals
    arrivals = []
    let next = added.length ? withKept(messages.value, added) : messages.value
    if (receipts.length) next = withReadReceipts(next, receipts) as ChatMessage[]
    receipts = []
    messages.value = next
    if (lastArrival) {
      chat.upsertThread({ id: threadId as ChatId, last_message: lastArrival, last_message_at: lastArrival.timestamp, unread_count: 0 })
      lastArrival = null
    }
    if (!added.length) return
    void nextTick(async () => {
      fitMessagesHeight()
      await nextTick()
      later(scrollToNewest, 0)
    })
    if (markTimer) clearTimeout(markTimer)
    markTimer = setTimeout(() => {
      markTimer = null
      if (alive) markAllSeen()
    }, MARK_PAUSE_MS)
  }

  function addMessage(message: ChatMessage) {
    messages.value = withKept(messages.value, [normalizeChatMessage(message)])
  }

  function openViewer(url: string) {
    viewerUrl.value = url
    viewerOpen.value = true
  }

  function handleFrame(frame: ChatFrame) {
    if (!frame || typeof frame !== 'object') return
    if (frame.type === 'new_message') {
      if (sameThread(frame.thread_id, threadId)) receiveMessage(frame)
    }
    else if (frame.type === 'typing') {
      typingUsers.value = withTyping(typingUsers.value, frame, threadId, userId.value)
    }
    else if (frame.type === 'message_read') {
      receiveReceipt(frame.message_id)
    }
  }

  watch(() => extentOf(messages.value), () => {
    const keepPlace = keepPlaceOnce
    keepPlaceOnce = false
    void nextTick(() => {
      fitMessagesHeight()
      if (firstScrollDone.value && !keepPlace) later(scrollToNewest, 0)
    })
  })

  let removeListener: (() => void) | null = null
  let removeReopenListener: (() => void) | null = null
  const viewport = () => (typeof window !== 'undefined' ? window.visualViewport : null)

  onMounted(async () => {
    window.addEventListener('resize', fitMessagesHeight)
    viewport()?.addEventListener('resize', fitMessagesHeight)
    viewport()?.addEventListener('scroll', fitMessagesHeight)
    const loadFriends = async () => {
      try {
        await friends.fetchAll()
      }
      catch (error) {
        console.error('Failed to load friends:', error)
      }
    }
    await Promise.all([loadThread(), loadMessages(), loadFriends()])
    // Left while loading: the socket would outlive the view.
    if (!alive) return
    if (!socket.isConnected.value) socket.connect()
    removeListener = socket.onMessage(handleFrame)
    removeReopenListener = socket.onReopen(() => { void rereadMessages() })
    await nextTick()
    fitMessagesHeight()
  })

  onBeforeUnmount(() => {
    alive = false
    for (const timer of timers) clearTimeout(timer)
    timers.clear()
    cancelFrame?.()
    cancelFrame = null
    if (markTimer) clearTimeout(markTimer)
    window.removeEventListener('resize', fitMessagesHeight)
    viewport()?.removeEventListener('resize', fitMessagesHeight)
    viewport()?.removeEventListener('scroll', fitMessagesHeight)
    removeListener?.()
    removeReopenListener?.()
    for (const hook of leaveHooks.splice(0)) {
      try {
        hook()
      }
      catch (error) {
        console.error('Error leaving the conversation:', error)
      }
    }
    socket.disconnect()
  })

  return {
    threadId,
    thread,
    messages,
    messagesLoading,
    typingUsers,
    showScrollDown,
    paneHeight,
    firstScrollDone,
    viewerOpen,
    viewerUrl,
    pane,
    composerArea,
    userId,
    participants,
    otherParticipant,
    ownAvatar,
    ownInitials,
    socket,
    isAlive: () => alive,
    later,
    onLeave: (hook: () => void) => { leaveHooks.push(hook) },
    addMessage,
    rereadMessages,
    openViewer,
    isOwnMessage: (message: ChatMessage) => isOwnMessage(message, userId.value),
    avatarInitials,
    normalizeChatMessage,
    sortMessages,
    fitMessagesHeight,
    scrollToNewest,
    onPaneScroll,
    markSeen,
    handleFrame,
  }
}

export type ConversationView = ReturnType<typeof createConversationView>

const conversationKey: InjectionKey<ConversationView> = Symbol('conversation-view')

/** The page's own call: makes the visit's state and hands it to its parts. */
export function useConversationView(threadParam: unknown): ConversationView {
  const view = createConversationView(threadParam)
  provide(conversationKey, view)
  return view
}

/** The visit's state, from inside the conversation page. */
export function useConversation(): ConversationView {
  const view = inject(conversationKey, null)
  if (!view) throw new Error('useConversation outside the conversation page')
  return view
}
