// The live frames of a conversation visit's chat socket: new messages of
// this thread, who is typing, and read receipts. Messages and receipts wait
// for the next frame of the screen and go in together: one sort, one redraw
// and one scroll for all the messages of a burst.
import { shallowRef } from 'vue'
import type { ChatId, ChatMessage } from '../types/chat'
import { useChatStore } from '../stores/chat'
import { sameThread } from '../utils/threadRecords'
import { messageOfFrame, newestOf, normalizeChatMessage, withTyping, type TypingUser } from '../utils/conversation'
import type { ChatFrame } from './useChatSocket'
import type { ConversationVisit } from './useConversationView'
import { KEPT_MESSAGES, type ConversationMessages } from './useConversationMessages'
import type { ConversationPane } from './useConversationPane'

// Where frames of the screen do not come (a window hidden in the tray draws
// none), live messages go in after this long all the same.
const FRAME_FALLBACK_MS = 100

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

interface FrameParts {
  messages: ConversationMessages
  pane: ConversationPane
  marks: { markAfterPause: () => void }
}

export function useConversationFrames(visit: ConversationVisit, { messages, pane, marks }: FrameParts) {
  const chat = useChatStore()
  const { threadId } = visit
  const typingUsers = shallowRef<readonly TypingUser[]>([])

  let arrivals: ChatMessage[] = []
  let receipts: unknown[] = []
  let lastArrival: ChatMessage | null = null
  let cancelFrame: (() => void) | null = null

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
    if (!visit.isAlive()) return
    const added = arrivals
    arrivals = []
    messages.takeLive(added, receipts)
    receipts = []
    if (lastArrival) {
      chat.upsertThread({ id: threadId as ChatId, last_message: lastArrival, last_message_at: lastArrival.timestamp, unread_count: 0 })
      lastArrival = null
    }
    if (!added.length) return
    pane.followArrivals()
    marks.markAfterPause()
  }

  function handleFrame(frame: ChatFrame) {
    if (!frame || typeof frame !== 'object') return
    if (frame.type === 'new_message') {
      if (sameThread(frame.thread_id, threadId)) receiveMessage(frame)
    } else if (frame.type === 'typing') {
      typingUsers.value = withTyping(typingUsers.value, frame, threadId, visit.userId.value)
    } else if (frame.type === 'message_read') {
      receiveReceipt(frame.message_id)
    }
  }

  visit.onEnd(() => {
    cancelFrame?.()
    cancelFrame = null
  })

  return { typingUsers, handleFrame }
}
