// The notification test console's state and its three requests. A preview
// belongs to the audience and users text it was counted for: one that comes
// back after either changed is dropped. Each send to all active users needs
// its own tick of the confirmation. Each button's handler refuses a second
// run while its request is out.
import { computed, reactive, shallowRef, watch } from 'vue'
import { dataOf } from '../api/adminApi'
import { getNotificationTestMeta, previewAudience, sendNotificationTest } from '../api/notificationTest'
import { defaultForm, overLimit, sendBlocked, sendBody, sendErrorText, tickChannel } from '../utils/notificationConsole'
import type { AudiencePreview, NotificationTestMeta, NotificationTestResult } from '../types/notificationTest'

export function useNotificationTest() {
  const form = reactive(defaultForm())
  const meta = shallowRef<NotificationTestMeta | null>(null)
  const metaLoading = shallowRef(true)
  const preview = shallowRef<AudiencePreview | null>(null)
  const counting = shallowRef(false)
  const sending = shallowRef(false)
  const result = shallowRef<NotificationTestResult | null>(null)
  const error = shallowRef('')

  // Bumped by every change of the audience or the users text.
  let audienceTurn = 0
  watch(() => [form.audience, form.user_query], () => {
    audienceTurn += 1
    preview.value = null
    form.confirm_all_users = false
  }, { flush: 'sync' })

  void getNotificationTestMeta().then((reply) => {
    meta.value = dataOf(reply)
    metaLoading.value = false
  })

  const blocked = computed(() => sendBlocked(form, sending.value, preview.value))
  const tooMany = computed(() => overLimit(preview.value))

  function tick(code: string, on: boolean): void {
    form.channels = tickChannel(form.channels, code, on)
  }

  async function count(): Promise<void> {
    if (counting.value) return
    counting.value = true
    const turn = audienceTurn
    try {
      const reply = await previewAudience({ audience: form.audience, user_query: form.user_query })
      if (turn === audienceTurn) preview.value = dataOf(reply)
    } finally {
      counting.value = false
    }
  }

  async function send(): Promise<void> {
    if (blocked.value) return
    sending.value = true
    error.value = ''
    result.value = null
    const body = sendBody(form)
    if (body.audience === 'all') form.confirm_all_users = false
    try {
      const reply = await sendNotificationTest(body)
      if (reply.ok) result.value = reply.data ?? null
      else error.value = sendErrorText(reply)
    } finally {
      sending.value = false
    }
  }

  return { form, meta, metaLoading, preview, counting, sending, result, error, blocked, tooMany, tick, count, send }
}
