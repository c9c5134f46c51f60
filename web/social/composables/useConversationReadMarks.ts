// The read marks of a conversation visit: each message of another is marked
// once, over the chat socket when it takes the frame and over the chat API
// otherwise; live messages are marked once their stream pauses, so a burst
// marks no more than the pane still shows. Which messages are another's is
// known only from the account record: until the layout has it, marking waits.
import { watch } from 'vue'
import { present } from '#core/utils/present'
import type { ChatId, ChatMessage } from '../types/chat'
import { markMessageRead } from '../api/chat'
import { useChatStore } from '../stores/chat'
import { isOwnMessage } from '../utils/conversation'
import type { ConversationVisit } from './useConversationView'
import type { ConversationMessages } from './useConversationMessages'

const MARK_PAUSE_MS = 300

export function useConversationReadMarks(visit: ConversationVisit, messages: ConversationMessages) {
  const chat = useChatStore()
  const { threadId, socket } = visit

  // Each message is marked once per visit, whatever the replies and frames
  // say about it afterwards; a mark that failed may go again.
  const marked = new Set<string>()
  async function markSeen(message: ChatMessage) {
    if (isOwnMessage(message, visit.userId.value) || message.id === undefined || message.id === null) return
    const key = String(message.id)
    if (marked.has(key)) return
    marked.add(key)
    try {
      if (!(socket.isConnected.value && socket.markAsRead(message.id as ChatId))) await markMessageRead(message.id as ChatId)
      if (visit.isAlive()) messages.setMessage(message.id, { is_read_by_me: true })
    } catch (error) {
      marked.delete(key)
      console.error('Error marking message as read:', error)
    }
  }

  // Asked for before the account record came: done once it has.
  let waitingForViewer = false
  const stopWatchingViewer = watch(visit.userId, (id) => {
    if (!waitingForViewer || !present(id) || !visit.isAlive()) return
    waitingForViewer = false
    markAllSeen()
  })
  visit.onEnd(stopWatchingViewer)

  function markAllSeen() {
    if (!present(visit.userId.value)) {
      waitingForViewer = true
      return
    }
    for (const message of messages.messages.value) {
      if (!isOwnMessage(message, visit.userId.value) && message.is_read_by_me !== true) void markSeen(message)
    }
    if (threadId !== null) chat.updateThreadUnread(threadId, 0)
  }

  let pauseTimer: ReturnType<typeof setTimeout> | null = null
  function markAfterPause() {
    if (pauseTimer) clearTimeout(pauseTimer)
    pauseTimer = setTimeout(() => {
      pauseTimer = null
      if (visit.isAlive()) markAllSeen()
    }, MARK_PAUSE_MS)
  }
  visit.onEnd(() => { if (pauseTimer) clearTimeout(pauseTimer) })

  return { markAllSeen, markAfterPause }
}
