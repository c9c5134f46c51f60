// The thread and the messages of a conversation visit, kept oldest first:
// the first read, the catch-up after a reconnect or a send the reply did not
// describe, and the messages the visit adds itself. A thread that cannot be
// read sends the reader back to the list.
import { computed, ref, shallowRef, triggerRef, watch } from 'vue'
import { readList } from '#core/utils/records'
import type { ChatId, ChatMessage, ChatParticipant, ChatThread } from '../types/chat'
import { getThread, getThreadMessages } from '../api/chat'
import { useChatStore } from '../stores/chat'
import { sameUser } from '../utils/socialRecords'
import { newestMessages, normalizeChatMessage, withMessages, withReadReceipts } from '../utils/conversation'
import type { ConversationVisit } from './useConversationView'
import type { ConversationPane } from './useConversationPane'

const LIST_PATH = '/user/messages'
// The one page the view asks for; a reply holding more keeps only its newest.
const PAGE_SIZE = 50
// The pane keeps what a conversation shows, its newest messages, as many as
// the page it reads: while the reader follows the end, a flood of live ones
// cannot grow it and older ones leave it. A reader who has scrolled up keeps
// every message they may be reading; the pane is trimmed again once they
// follow the end.
export const KEPT_MESSAGES = PAGE_SIZE

/** The list with messages merged in; while `following`, only its newest `KEPT_MESSAGES`. */
const withKept = (list: readonly ChatMessage[], added: readonly ChatMessage[], following: boolean) => {
  const merged = withMessages(list, added)
  return following && merged.length > KEPT_MESSAGES ? merged.slice(merged.length - KEPT_MESSAGES) : merged
}
const trimmedTop = (before: readonly ChatMessage[], after: readonly ChatMessage[]) =>
  before.length > 0 && !after.some(m => sameUser(m.id, before[0].id))

// What changes whenever messages are added: the count, and once the pane is
// full the oldest and newest it keeps.
const extentOf = (list: readonly ChatMessage[]) => `${list.length} ${String(list[0]?.id)} ${String(list.at(-1)?.id)}`

export interface MessagesHooks {
  // The first read has put its messages in.
  loaded: () => void
  // A catch-up has put its messages in.
  caughtUp: () => void
}

export function useConversationMessages(visit: ConversationVisit, pane: ConversationPane, hooks: MessagesHooks) {
  const chat = useChatStore()
  const router = useRouter()
  const { threadId } = visit
  const thread = shallowRef<ChatThread | null>(null)
  const messages = shallowRef<ChatMessage[]>([])
  const messagesLoading = ref(true)

  const participants = computed<ChatParticipant[]>(() => readList<ChatParticipant>(thread.value?.participants_info))
  const otherParticipant = computed(() => participants.value.find(p => !sameUser(p?.id, visit.userId.value)) ?? null)

  // Replacing: going back must not land on the address that sent the user away.
  function backToList() {
    if (visit.isAlive() && router.currentRoute.value.path.startsWith(LIST_PATH)) void router.replace(LIST_PATH)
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
      } else {
        console.error('Failed to fetch thread:', reply.data)
        backToList()
      }
    } catch (error) {
      console.error('Error fetching thread:', error)
      backToList()
    }
  }

  async function loadMessages() {
    if (threadId === null) return backToList()
    messagesLoading.value = true
    try {
      const reply = await getThreadMessages(threadId, PAGE_SIZE)
      if (reply.ok) {
        messages.value = newestMessages(reply.data, PAGE_SIZE)
        hooks.loaded()
      } else {
        console.error('Failed to fetch messages:', reply.data)
      }
    } catch (error) {
      console.error('Error fetching messages:', error)
    } finally {
      messagesLoading.value = false
    }
  }

  // What was posted while the socket was down. Merged by id; the reader's
  // place, and every message above it, stays unless they were at the bottom
  // (or `follow`, after the user's own send). The latest read wins.
  let rereadTicket = 0
  async function rereadMessages({ follow = false } = {}) {
    if (threadId === null) return
    const ticket = ++rereadTicket
    try {
      const reply = await getThreadMessages(threadId, PAGE_SIZE)
      if (!visit.isAlive() || ticket !== rereadTicket) return
      if (!reply.ok) {
        console.error('Failed to fetch messages:', reply.data)
        return
      }
      const atEnd = follow || pane.atEnd()
      const merged = withKept(messages.value, newestMessages(reply.data, PAGE_SIZE), atEnd)
      if (extentOf(merged) !== extentOf(messages.value)) pane.keepPlace(!atEnd)
      setKept(merged)
      hooks.caughtUp()
    } catch (error) {
      console.error('Error fetching messages:', error)
    }
  }

  // The pane is told when older messages leave its top, which moves the
  // reader's place without the reader.
  function setKept(next: ChatMessage[]) {
    if (trimmedTop(messages.value, next)) pane.trimmed()
    messages.value = next
  }

  function addMessage(message: ChatMessage) {
    setKept(withKept(messages.value, [normalizeChatMessage(message)], pane.following()))
  }

  // Live messages and read receipts, in one change of the list.
  function takeLive(added: readonly ChatMessage[], receipts: readonly unknown[]) {
    let next = added.length ? withKept(messages.value, added, pane.following()) : messages.value
    if (receipts.length) next = withReadReceipts(next, receipts) as ChatMessage[]
    setKept(next)
  }

  // A change of one message where it stands; the changes of one pass are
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

  watch(() => extentOf(messages.value), pane.afterAdded)

  return {
    thread,
    messages,
    messagesLoading,
    participants,
    otherParticipant,
    loadThread,
    loadMessages,
    rereadMessages,
    addMessage,
    takeLive,
    setMessage,
  }
}

export type ConversationMessages = ReturnType<typeof useConversationMessages>
