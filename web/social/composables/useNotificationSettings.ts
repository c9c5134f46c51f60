// The notification settings panel's state: the channels, the preference list
// and its save one second after the last change. The panel gives the toasts.
import { nextTick, ref, watch } from 'vue'
import { getNotificationSettings, sendNotificationPreferences } from '../api/notificationSettings'
import type { NotificationPreference, NotificationSettingsReply } from '../types/notificationSettings'
import { defaultChannels, formatPreferenceErrors, normalizePreference, preferencesSnapshot, readChannels, toSaveItem } from '../utils/notificationSettings'

export interface SettingsToast {
  severity: 'success' | 'info' | 'warn' | 'error'
  summary: string
  detail: string
  life: number
}

export const SAVE_DELAY_MS = 1000
export const LOAD_ERROR = 'Не удалось загрузить настройки уведомлений. Попробуй обновить страницу.'
export const SAVE_ERROR = 'Не удалось сохранить настройки уведомлений.'

export function useNotificationSettings(notify: (toast: SettingsToast) => void) {
  const channels = ref(defaultChannels())
  const preferences = ref<NotificationPreference[]>([])
  const loading = ref(false)
  const saving = ref(false)
  const errorText = ref('')
  let savedSnapshot = preferencesSnapshot([])
  // Set while server data goes into the list, so that it schedules no save.
  let applying = false
  let changedDuringSave = false
  let timer: ReturnType<typeof setTimeout> | null = null
  let disposed = false

  function cancelTimer() {
    if (timer) clearTimeout(timer)
    timer = null
  }

  async function replaceList(raw: unknown[]) {
    applying = true
    preferences.value = raw.map(normalizePreference)
    await nextTick()
    applying = false
  }

  async function applyNotificationSettings(reply: NotificationSettingsReply) {
    channels.value = readChannels(reply.channels)
    const list = Array.isArray(reply.preferences) ? reply.preferences : []
    const done = replaceList(list)
    savedSnapshot = preferencesSnapshot(preferences.value)
    await done
  }

  async function loadNotificationSettings() {
    loading.value = true
    errorText.value = ''
    const reply = await getNotificationSettings()
    if (reply.ok) {
      const body = reply.data && typeof reply.data === 'object' ? reply.data : {}
      await applyNotificationSettings(body)
    } else {
      console.error('Не удалось загрузить настройки уведомлений', reply.message)
      errorText.value = LOAD_ERROR
    }
    loading.value = false
  }

  function schedulePreferencesSave() {
    if (applying || disposed) return
    cancelTimer()
    timer = setTimeout(() => {
      timer = null
      if (preferencesSnapshot(preferences.value) !== savedSnapshot) void saveNotificationPreferences()
    }, SAVE_DELAY_MS)
  }

  async function saveNotificationPreferences() {
    if (saving.value) return
    cancelTimer()
    saving.value = true
    errorText.value = ''
    changedDuringSave = false
    const reply = await sendNotificationPreferences(preferences.value.map(toSaveItem))
    if (reply.ok) {
      if (Array.isArray(reply.data)) {
        // The stored state; a change made meanwhile stays on screen and goes next.
        if (changedDuringSave) savedSnapshot = preferencesSnapshot(reply.data.map(normalizePreference))
        else await replaceList(reply.data)
      }
      if (!changedDuringSave || !Array.isArray(reply.data)) savedSnapshot = preferencesSnapshot(preferences.value)
      notify({ severity: 'success', summary: 'Сохранено', detail: 'Настройки уведомлений обновлены', life: 1800 })
    } else {
      console.error('Не удалось сохранить настройки уведомлений', reply.message)
      const errors = reply.data && typeof reply.data === 'object' ? (reply.data as { errors?: unknown }).errors : undefined
      errorText.value = formatPreferenceErrors(errors) || SAVE_ERROR
      notify({ severity: 'error', summary: 'Не сохранилось', detail: errorText.value, life: 3500 })
    }
    saving.value = false
    if (changedDuringSave && preferencesSnapshot(preferences.value) !== savedSnapshot) schedulePreferencesSave()
    changedDuringSave = false
  }

  watch(preferences, () => {
    if (applying) return
    if (saving.value) {
      changedDuringSave = true
      return
    }
    if (loading.value || preferencesSnapshot(preferences.value) === savedSnapshot) return
    schedulePreferencesSave()
  }, { deep: true })

  // Leaving the page drops a change still waiting for its timer.
  function dispose() {
    disposed = true
    cancelTimer()
  }

  return { channels, preferences, loading, saving, errorText, loadNotificationSettings, saveNotificationPreferences, dispose }
}
