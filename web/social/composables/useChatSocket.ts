// The live channel of one conversation visit: a chat socket of its own per
// caller (never the notifications socket), closed when the caller unmounts.
// It carries no credential: the service knows the user by its connection.
import { getCurrentInstance, onUnmounted, ref } from 'vue'
import { getApiUrl } from '#core/utils/configs'
import type { ChatId } from '../types/chat'

export type ChatFrame = { type?: unknown, [field: string]: unknown }
export type ChatFrameListener = (frame: ChatFrame) => void

const MAX_RECONNECTS = 5
const DELAY_BASE_MS = 1000
const DELAY_CAP_MS = 30_000

export function chatSocketUrl(): string {
  try {
    const origin = (getApiUrl() || '').replace(/\/$/, '')
    if (!origin) throw new Error('NUXT_PUBLIC_API_BASE не задан')
    return `${origin.replace(/^http/, 'ws')}/ws/chat/`
  }
  catch (error) {
    console.error('Не удалось получить адрес WebSocket из configs:', error)
    const scheme = window.location.protocol === 'https:' ? 'wss:' : 'ws:'
    return `${scheme}//${window.location.host}/ws/chat/`
  }
}

export function chatReconnectDelay(attempt: number): number {
  return Math.min(DELAY_BASE_MS * 2 ** attempt, DELAY_CAP_MS)
}

export function useChatSocket() {
  const isConnected = ref(false)
  const reconnectAttempts = ref(0)
  const listeners: ChatFrameListener[] = []
  // Told of every open after the first: frames sent while the socket was
  // down are lost, so a listener reads again what it shows.
  const reopenListeners = new Set<() => void>()
  let openedBefore = false
  let socket: WebSocket | null = null
  let reconnectTimer: ReturnType<typeof setTimeout> | null = null

  function scheduleReconnect() {
    if (reconnectAttempts.value >= MAX_RECONNECTS) {
      console.error('❌ Не удалось переподключиться к WebSocket')
      return
    }
    reconnectAttempts.value += 1
    const delay = chatReconnectDelay(reconnectAttempts.value)
    console.log(`🔄 Переподключение через ${Math.round(delay / 1000)}с (попытка ${reconnectAttempts.value}/${MAX_RECONNECTS})`)
    reconnectTimer = setTimeout(() => {
      reconnectTimer = null
      connect()
    }, delay)
  }

  function deliver(event: MessageEvent) {
    let frame: ChatFrame
    try {
      frame = JSON.parse(String(event.data))
    }
    catch (error) {
      console.error('Ошибка парсинга сообщения:', error)
      return
    }
    // A copy: a listener that removes itself does not make the next one skip.
    for (const listener of [...listeners]) {
      try {
        listener(frame)
      }
      catch (error) {
        console.error('Ошибка в обработчике сообщения:', error)
      }
    }
  }

  function connect() {
    let opened: WebSocket
    try {
      opened = new WebSocket(chatSocketUrl())
    }
    catch (error) {
      console.error('Ошибка создания WebSocket:', error)
      return
    }
    socket = opened
    // Events of a socket that is no longer the current one change nothing.
    opened.onopen = () => {
      if (socket !== opened) return
      console.log('✅ WebSocket подключен')
      isConnected.value = true
      reconnectAttempts.value = 0
      const reopened = openedBefore
      openedBefore = true
      if (!reopened) return
      for (const listener of [...reopenListeners]) {
        try {
          listener()
        }
        catch (error) {
          console.error('Ошибка в обработчике переподключения:', error)
        }
      }
    }
    opened.onmessage = (event) => {
      if (socket === opened) deliver(event)
    }
    opened.onerror = (event) => {
      if (socket !== opened) return
      console.error('WebSocket ошибка:', event)
      isConnected.value = false
    }
    opened.onclose = (event) => {
      if (socket !== opened) return
      console.log('❌ WebSocket отключен:', event.code, event.reason)
      socket = null
      isConnected.value = false
      scheduleReconnect()
    }
  }

  function disconnect() {
    if (reconnectTimer !== null) clearTimeout(reconnectTimer)
    reconnectTimer = null
    const current = socket
    socket = null
    isConnected.value = false
    try {
      current?.close()
    }
    catch {
      // closing is best effort; the socket is let go either way
    }
  }

  // A closing socket drops frames without an error, so the socket's own
  // state must be open too: a caller told false falls back to the chat API.
  function sendMessage(frame: Record<string, unknown>): boolean {
    if (!socket || !isConnected.value || socket.readyState !== WebSocket.OPEN) {
      console.error('WebSocket не подключен')
      return false
    }
    socket.send(JSON.stringify(frame))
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
