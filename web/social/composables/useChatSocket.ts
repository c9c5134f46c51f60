// The live channel of one conversation visit: a chat socket of its own per
// caller (never the notifications socket), closed when the caller unmounts.
// It carries no credential: the service knows the user by its connection.
import { getCurrentInstance, onUnmounted, ref } from 'vue'
import { createSocket, socketAddress, type ReconnectPolicy } from '#core/api'
import type { ChatId } from '../types/chat'

export type ChatFrame = { type?: unknown, [field: string]: unknown }
export type ChatFrameListener = (frame: ChatFrame) => void

// Five reconnects after 2, 4, 8, 16 and 30 s, whatever the close code; a
// socket that cannot be made is not retried.
export const CHAT_POLICY: ReconnectPolicy = {
  baseMs: 1000,
  capMs: 30_000,
  maxAttempts: 5,
  finalCloseCodes: [],
  retryFailedCreate: false,
}

export function chatSocketUrl(): string {
  try {
    const address = socketAddress('/ws/chat/')
    if (!address) throw new Error('NUXT_PUBLIC_API_BASE не задан')
    return address
  } catch (error) {
    console.error('Не удалось получить адрес WebSocket из configs:', error)
    const scheme = window.location.protocol === 'https:' ? 'wss:' : 'ws:'
    return `${scheme}//${window.location.host}/ws/chat/`
  }
}

// Each listener runs on its own: one that throws is logged and the next still runs.
function tell<T extends unknown[]>(listeners: Iterable<(...args: T) => void>, args: T, failure: string) {
  // A copy: a listener that removes itself does not make the next one skip.
  for (const listener of [...listeners]) {
    try {
      listener(...args)
    } catch (error) {
      console.error(failure, error)
    }
  }
}

export function useChatSocket() {
  const isConnected = ref(false)
  const reconnectAttempts = ref(0)
  const listeners: ChatFrameListener[] = []
  // Told of every open after the first: frames sent while the socket was
  // down are lost, so a listener reads again what it shows.
  const reopenListeners = new Set<() => void>()

  const socket = createSocket({
    address: chatSocketUrl,
    policy: CHAT_POLICY,
    open: (reopened) => {
      console.log('✅ WebSocket подключен')
      isConnected.value = true
      reconnectAttempts.value = 0
      if (reopened) tell(reopenListeners, [], 'Ошибка в обработчике переподключения:')
    },
    frame: frame => tell(listeners, [frame as ChatFrame], 'Ошибка в обработчике сообщения:'),
    badFrame: error => console.error('Ошибка парсинга сообщения:', error),
    error: (event) => {
      console.error('WebSocket ошибка:', event)
      isConnected.value = false
    },
    close: (event) => {
      console.log('❌ WebSocket отключен:', event.code, event.reason)
      isConnected.value = false
    },
    createFailed: error => console.error('Ошибка создания WebSocket:', error),
    retry: (waitMs, attempt) => {
      reconnectAttempts.value = attempt
      console.log(`🔄 Переподключение через ${Math.round(waitMs / 1000)}с (попытка ${attempt}/${CHAT_POLICY.maxAttempts})`)
    },
    giveUp: () => console.error('❌ Не удалось переподключиться к WebSocket'),
  })

  const connect = () => socket.connect()

  function disconnect() {
    socket.disconnect()
    isConnected.value = false
  }

  // A closing socket drops frames without an error, so the socket's own
  // state must be open too: a caller told false falls back to the chat API.
  function sendMessage(frame: Record<string, unknown>): boolean {
    if (!isConnected.value || !socket.send(frame)) {
      console.error('WebSocket не подключен')
      return false
    }
    return true
  }

  const sendChatMessage = (threadId: ChatId, options?: { content?: string | null, attachments?: ChatId[] | null } | null) =>
    sendMessage({
      type: 'chat_message',
      thread_id: threadId,
      content: options?.content ?? '',
      attachments: options?.attachments ?? [],
    })

  const sendTyping = (threadId: ChatId, isTyping = true) =>
    sendMessage({ type: 'typing', thread_id: threadId, is_typing: isTyping })

  const markAsRead = (messageId: ChatId) => sendMessage({ type: 'mark_read', message_id: messageId })

  function onMessage(listener: ChatFrameListener): () => void {
    listeners.push(listener)
    let removed = false
    return () => {
      if (removed) return
      removed = true
      const at = listeners.indexOf(listener)
      if (at >= 0) listeners.splice(at, 1)
    }
  }

  function onReopen(listener: () => void): () => void {
    reopenListeners.add(listener)
    return () => { reopenListeners.delete(listener) }
  }

  if (getCurrentInstance()) onUnmounted(disconnect)

  return { isConnected, reconnectAttempts, connect, disconnect, sendMessage, sendChatMessage, sendTyping, markAsRead, onMessage, onReopen }
}

export type ChatSocket = ReturnType<typeof useChatSocket>
