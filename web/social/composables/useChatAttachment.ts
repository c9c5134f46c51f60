// The composer's one pending picture: chosen, checked against its picker's
// limit, uploaded at once, held with a local preview until a send carries its
// media id. Uploaded pictures that are never sent stay on the server.
import { onBeforeUnmount, ref, shallowRef, type Ref } from 'vue'
import { pageLifetime } from '#core/api'
import type { ChatId, ChatMedia } from '../types/chat'
import { uploadMessageGif, uploadMessageImage } from '../api/chat'
import { UPLOAD_LIMITS, type PickerKind } from '../utils/chatMedia'

export interface PendingAttachment {
  media: ChatMedia
  preview: string
}

const uploads = { image: uploadMessageImage, gif: uploadMessageGif }

export function useChatAttachment(threadId: ChatId | null, blocked: Ref<boolean>) {
  const uploading = ref(false)
  const pending = shallowRef<PendingAttachment | null>(null)
  // An upload that answers after the page was left (a sign-out) alerts nothing.
  const page = pageLifetime()

  const release = (attachment: PendingAttachment | null) => {
    if (attachment) URL.revokeObjectURL(attachment.preview)
  }

  async function pick(kind: PickerKind, input: HTMLInputElement) {
    // Cleared every time, so that the same file can be chosen again.
    const clear = () => { input.value = '' }
    if (blocked.value) return clear()
    const file = input.files?.[0]
    if (!file) return
    const rules = UPLOAD_LIMITS[kind]
    if (threadId === null) {
      window.alert('Не удалось определить беседу для загрузки файла')
      uploading.value = false
      return clear()
    }
    if (file.size > rules.bytes) {
      window.alert(rules.tooLarge)
      return clear()
    }
    uploading.value = true
    try {
      const reply = await page.run(() => uploads[kind](file, threadId))
      const media = (reply.data as { media?: unknown } | null)?.media
      if (reply.ok && media && typeof media === 'object') {
        release(pending.value)
        const kept = media as ChatMedia
        pending.value = {
          media: kept.media_type || kept.type ? kept : { ...kept, media_type: rules.type },
          preview: URL.createObjectURL(file),
        }
      } else {
        const error = (reply.data as { error?: unknown } | null)?.error
        window.alert(typeof error === 'string' && error ? error : rules.failed)
      }
    } catch (error) {
      console.error(rules.consoleText, error)
      window.alert(rules.failed)
    } finally {
      uploading.value = false
      clear()
    }
  }

  function remove() {
    release(pending.value)
    pending.value = null
  }

  /** The pending picture, taken out for a send; `putBack` or `release` it afterwards. */
  function takeAside(): PendingAttachment | null {
    const attachment = pending.value
    pending.value = null
    return attachment
  }

  function putBack(attachment: PendingAttachment | null) {
    if (!attachment) return
    release(pending.value)
    pending.value = attachment
  }

  onBeforeUnmount(() => release(pending.value))

  return { uploading, pending, pick, remove, takeAside, putBack, release }
}
