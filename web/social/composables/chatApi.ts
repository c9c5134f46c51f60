// Thread and message endpoints of the chat service, for the chat store and the
// messaging pages. Each resolves to a ChatApiResult and never throws.
import type {
  ChatApiResult, ChatErrorBody, ChatId, ChatMessage, ChatThread, CreateThreadPayload, SendMessagePayload,
  UploadReply,
} from '../types/chat'
import { chatRequest, chatUpload, idSegment, type ChatRequestOptions } from '../api/chatRequest'

type Reply<T> = Promise<ChatApiResult<T | ChatErrorBody>>

export const getThreads = (): Reply<ChatThread[]> => chatRequest('threads/')

export const getThread = (threadId: ChatId): Reply<ChatThread> =>
  chatRequest(`threads/${idSegment(threadId)}/`)

export const createThread = (payload: CreateThreadPayload, options?: ChatRequestOptions): Reply<ChatThread> =>
  chatRequest('threads/create/', 'POST', payload as unknown as Record<string, unknown>, options)

export const getThreadMessages = (threadId: ChatId, limit = 50, offset = 0): Reply<ChatMessage[] | { messages: ChatMessage[] }> =>
  chatRequest(`threads/${idSegment(threadId)}/messages/?limit=${idSegment(limit)}&offset=${idSegment(offset)}`)

export const sendThreadMessage = (payload: SendMessagePayload): Reply<ChatMessage> =>
  chatRequest('messages/send/', 'POST', payload as unknown as Record<string, unknown>)

export const uploadMessageImage = (file: Blob, threadId: ChatId): Reply<UploadReply> =>
  chatUpload('messages/upload-image/', 'image', file, { thread_id: threadId })

export const uploadMessageGif = (file: Blob, threadId: ChatId): Reply<UploadReply> =>
  chatUpload('messages/upload-gif/', 'gif', file, { thread_id: threadId })

export const markMessageRead = (messageId: ChatId): Reply<unknown> =>
  chatRequest(`messages/${idSegment(messageId)}/mark-read/`, 'POST')
