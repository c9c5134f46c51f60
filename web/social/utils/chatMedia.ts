// Pictures of a conversation: attachments in one form, their addresses, the
// pictures a message draws (also of the older form that keeps the picture's
// path in the content), and the upload limits of the two pickers.
import type { ChatId, ChatMedia, ChatMessage } from '../types/chat'
import { resolveMediaUrl } from './chatFormat'
import { present } from '#core/utils/present'

export type PickerKind = 'image' | 'gif'

export const UPLOAD_LIMITS: Record<PickerKind, { bytes: number, tooLarge: string, failed: string, consoleText: string, type: string }> = {
  image: { bytes: 5_242_880, tooLarge: 'Файл слишком большой. Максимум 5 МБ', failed: 'Ошибка загрузки изображения', consoleText: 'Error uploading image:', type: 'IMAGE' },
  gif: { bytes: 10_485_760, tooLarge: 'Файл слишком большой. Максимум 10 МБ', failed: 'Ошибка загрузки GIF', consoleText: 'Error uploading GIF:', type: 'GIF' },
}

export interface NormalizedMedia {
  id: string
  media_type: string
  original_name: string
  mime_type: string
  size: number
  status: string
  secure_url: string
  thread_id: ChatId | null
}

export interface AttachmentView {
  id: string
  type: string
  url: string
  original_name: string
}

const first = (...values: unknown[]) => values.find(present)
const textOf = (value: unknown) => (present(value) ? String(value) : '')

export function normalizeChatMedia(media: ChatMedia | null | undefined): NormalizedMedia | null {
  if (!media || typeof media !== 'object') return null
  const id = first(media.id, media.media_id, media.uuid, media.pk)
  const size = Number(media.size)
  return {
    id: present(id) ? String(id) : `tmp-${Date.now()}-${Math.random().toString(36).slice(2, 10)}`,
    media_type: textOf(first(media.media_type, media.type)) || 'IMAGE',
    original_name: textOf(first(media.original_name, media.name)),
    mime_type: textOf(first(media.mime_type, media.content_type)),
    size: present(media.size) && Number.isFinite(size) ? size : 0,
    status: textOf(first(media.status, media.state)) || 'DRAFT',
    secure_url: textOf(first(media.secure_url, media.url, media.path)),
    thread_id: (first(media.thread_id, media.thread) ?? null) as ChatId | null,
  }
}

/** A picture value (a text, or a record with an address) as an absolute address, or "". */
export function mediaSourceUrl(value: unknown): string {
  if (!present(value) || value === '') return ''
  let source: unknown = value
  if (typeof value === 'object') {
    const record = value as { secure_url?: unknown, url?: unknown, path?: unknown }
    source = [record.secure_url, record.url, record.path].find(v => present(v) && v !== '')
  }
  return resolveMediaUrl(source) ?? ''
}

/** The pictures a message draws, and whether they stand in for its text. */
export function messageAttachments(message: ChatMessage): { pictures: AttachmentView[], fromContent: boolean } {
  const list = Array.isArray(message.attachments) ? message.attachments : []
  const pictures: AttachmentView[] = []
  for (const media of list as Array<Partial<NormalizedMedia> & ChatMedia>) {
    if (!media) continue
    const url = mediaSourceUrl(media.secure_url || media.url || media.path)
    if (!url) continue
    pictures.push({ id: textOf(media.id), type: textOf(media.media_type) || 'IMAGE', url, original_name: textOf(media.original_name) })
  }
  if (pictures.length > 0) return { pictures, fromContent: false }
  const kind = message.message_type
  if ((kind === 'IMAGE' || kind === 'GIF') && typeof message.content === 'string' && message.content !== '') {
    const url = mediaSourceUrl(message.content)
    if (url) {
      return {
        pictures: [{ id: `legacy-${textOf(message.id)}`, type: kind === 'GIF' ? 'GIF' : 'IMAGE', url, original_name: message.content }],
        fromContent: true,
      }
    }
  }
  return { pictures: [], fromContent: false }
}
