// One visit of a conversation, made of its parts by job: the thread and its
// messages (useConversationMessages), the read marks (useConversationReadMarks),
// the pane and its scrolling (useConversationPane) and the live frames of the
// visit's own chat socket (useConversationFrames). This file holds what they
// share: the thread's id, the socket, the viewer, the visit's timers and what
// ends with it. The page provides the visit; the header, the composer and the
// pictures read it with `useConversation`.
import { computed, inject, nextTick, onBeforeUnmount, onMounted, provide, type InjectionKey } from 'vue'
import type { ChatMessage } from '../types/chat'
import { useFriendsStore } from '../stores/friends'
import { resolveMediaUrl } from '../utils/chatFormat'
import { avatarInitials, isOwnMessage } from '../utils/conversation'
import { useChatSocket } from './useChatSocket'
import { useConversationPane } from './useConversationPane'
import { useConversationMessages } from './useConversationMessages'
import { useConversationReadMarks } from './useConversationReadMarks'
import { useConversationFrames } from './useConversationFrames'
import { useUserStore } from '#core/stores/user'

/** The route parameter as a thread id: a number, and 0 counts as none. */
export function threadIdOf(param: unknown): number | null {
  const id = Number(Array.isArray(param) ? param[0] : param)
  return Number.isFinite(id) && id !== 0 ? id : null
}

// What the parts of one visit share. Leaving ends the timers first, then
// what each part ends, then the leave hooks, and closes the socket last.
function createVisit(threadParam: unknown) {
  const userStore = useUserStore()
  const socket = useChatSocket()
  const threadId = threadIdOf(threadParam)
  let alive = true

  const account = computed(() => userStore.user as { user_id?: unknown, nickname?: unknown, name?: unknown, avatar?: unknown, profile?: { avatar_url?: unknown, avatar?: unknown } | null })
  const userId = computed(() => account.value?.user_id)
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

  const ends: Array<() => void> = []
  // Run on leaving, before the socket closes (the composer's pending typing stop).
  const leaveHooks: Array<() => void> = []
  onBeforeUnmount(() => {
    alive = false
    for (const timer of timers) clearTimeout(timer)
    timers.clear()
    for (const end of ends.splice(0)) end()
    for (const hook of leaveHooks.splice(0)) {
      try {
        hook()
      } catch (error) {
        console.error('Error leaving the conversation:', error)
      }
    }
    socket.disconnect()
  })

  return {
    threadId,
    socket,
    userId,
    ownAvatar,
    ownInitials,
    isAlive: () => alive,
    later,
    // A part's own ending: its timers and listeners.
    onEnd: (end: () => void) => { ends.push(end) },
    onLeave: (hook: () => void) => { leaveHooks.push(hook) },
  }
}

export type ConversationVisit = ReturnType<typeof createVisit>

function createConversationView(threadParam: unknown) {
  const friends = useFriendsStore()
  const visit = createVisit(threadParam)
  const { socket } = visit
  const pane = useConversationPane(visit)
  const messages = useConversationMessages(visit, pane, {
    loaded: () => { void pane.firstScroll(() => marks.markAllSeen()) },
    caughtUp: () => { if (pane.firstScrollDone.value) marks.markAllSeen() },
  })
  const marks = useConversationReadMarks(visit, messages)
  const frames = useConversationFrames(visit, { messages, pane, marks })

  onMounted(async () => {
    const loadFriends = async () => {
      try {
        await friends.fetchAll()
      } catch (error) {
        console.error('Failed to load friends:', error)
      }
    }
    await Promise.all([messages.loadThread(), messages.loadMessages(), loadFriends()])
    // Left while loading: the socket would outlive the view.
    if (!visit.isAlive()) return
    if (!socket.isConnected.value) socket.connect()
    const removeListener = socket.onMessage(frames.handleFrame)
    const removeReopenListener = socket.onReopen(() => { void messages.rereadMessages() })
    visit.onEnd(() => {
      removeListener()
      removeReopenListener()
    })
    await nextTick()
    pane.fitMessagesHeight()
  })

  return {
    threadId: visit.threadId,
    socket,
    userId: visit.userId,
    ownAvatar: visit.ownAvatar,
    ownInitials: visit.ownInitials,
    later: visit.later,
    onLeave: visit.onLeave,
    isOwnMessage: (message: ChatMessage) => isOwnMessage(message, visit.userId.value),
    thread: messages.thread,
    messages: messages.messages,
    messagesLoading: messages.messagesLoading,
    participants: messages.participants,
    otherParticipant: messages.otherParticipant,
    addMessage: messages.addMessage,
    rereadMessages: messages.rereadMessages,
    pane: pane.pane,
    composerArea: pane.composerArea,
    paneHeight: pane.paneHeight,
    showScrollDown: pane.showScrollDown,
    fitMessagesHeight: pane.fitMessagesHeight,
    scrollToNewest: pane.scrollToNewest,
    onPaneScroll: pane.onPaneScroll,
    typingUsers: frames.typingUsers,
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
