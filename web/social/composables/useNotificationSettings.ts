// The notification settings panel's state: the channels, the preference list
// and its save one second after the last change. The panel gives the toasts.
import { readList } from '#core/utils/records'
import { getCurrentScope, onScopeDispose, ref, shallowRef } from 'vue'
import { getNotificationSettings, sendNotificationPreferences } from '../api/notificationSettings'
import type { NotificationPreference, NotificationSettingsReply, PreferenceSaveItem } from '../types/notificationSettings'
import {
  defaultChannels, formatPreferenceErrors, holdsSaved, normalizePreference, readChannels, reportingChanges, toSaveItem,
} from '../utils/notificationSettings'

export interface SettingsToast {
  severity: 'success' | 'info' | 'warn' | 'error'
  summary: string
  detail: string
  life: number
}

export const SAVE_DELAY_MS = 1000
// Records read in one task of the page's.
export const READ_SLICE = 5000
const nextTask = () => new Promise<void>((resolve) => { setTimeout(resolve, 0) })
export const LOAD_ERROR = 'Не удалось загрузить настройки уведомлений. Попробуй обновить страницу.'
export const SAVE_ERROR = 'Не удалось сохранить настройки уведомлений.'

export function useNotificationSettings(notify: (toast: SettingsToast) => void) {
  const channels = ref(defaultChannels())
  // Each record reports its own changes (a deep watch costs seconds a change
  // on a long list); the panel makes the records it draws reactive.
  const preferences = shallowRef<NotificationPreference[]>([])
  const loading = ref(false)
  const saving = ref(false)
  const errorText = ref('')
  // What the server holds, as the last load or save left it.
  let saved: PreferenceSaveItem[] = []
  let changedDuringSave = false
  let checkQueued = false
  let timer: ReturnType<typeof setTimeout> | null = null
  let disposed = false

  function cancelTimer() {
    if (timer) clearTimeout(timer)
    timer = null
  }

  // Server data goes in as new records, the state the server holds: putting
  // it there is no change of the user's. A long reply is read a slice at a
  // time with the page answering between them: 50,000 records in one go hold
  // it for a third of a second. A read no longer wanted stops.
  async function readRecords(raw: unknown[], wanted: () => boolean) {
    const records: NotificationPreference[] = []
    const items: PreferenceSaveItem[] = []
    for (let start = 0; start < raw.length; start += READ_SLICE) {
      if (start > 0) {
        await nextTask()
        if (disposed || !wanted()) return null
      }
      for (const one of raw.slice(start, start + READ_SLICE)) {
        const record = normalizePreference(one)
        items.push(toSaveItem(record))
        records.push(reportingChanges(record, noteChange))
      }
    }
    return { records, items }
  }

  // A load asked for later drops an earlier one, whichever answers first.
  let loads = 0
  async function applyNotificationSettings(reply: NotificationSettingsReply, current: () => boolean) {
    channels.value = readChannels(reply.channels)
    const read = await readRecords(readList(reply.preferences), current)
    if (!read) return false
    saved = read.items
    preferences.value = read.records
    return true
  }

  async function loadNotificationSettings() {
    const turn = ++loads
    const current = () => turn === loads
    loading.value = true
    errorText.value = ''
    const reply = await getNotificationSettings()
    // A later load has the page's state to set.
    if (!current()) return
    if (reply.ok) {
      const body = reply.data && typeof reply.data === 'object' ? reply.data : {}
      if (!await applyNotificationSettings(body, current)) return
    } else {
      console.error('Не удалось загрузить настройки уведомлений', reply.message)
      errorText.value = LOAD_ERROR
    }
    loading.value = false
  }

  function schedulePreferencesSave() {
    if (disposed) return
    cancelTimer()
    timer = setTimeout(() => {
      timer = null
      if (!holdsSaved(preferences.value, saved)) void saveNotificationPreferences()
    }, SAVE_DELAY_MS)
  }

  // `keepalive`: the page is going, and the save must outlive it.
  async function saveNotificationPreferences(keepalive = false) {
    if (saving.value) return
    cancelTimer()
    saving.value = true
    errorText.value = ''
    changedDuringSave = false
    const sent = preferences.value.map(toSaveItem)
    const reply = await sendNotificationPreferences(sent, { keepalive: keepalive || disposed })
    if (disposed) return leftSaveAnswered(reply, sent)
    if (reply.ok) {
      if (Array.isArray(reply.data)) {
        // The stored state; a change made meanwhile stays on screen and goes
        // next. A load asked for while it is read brings the state instead.
        const turn = loads
        const read = await readRecords(readList(reply.data), () => turn === loads)
        if (read) {
          saved = read.items
          if (!changedDuringSave) preferences.value = read.records
        }
      } else {
        // Without a list the server holds what was sent, not what is on screen now.
        saved = sent
      }
      notify({ severity: 'success', summary: 'Сохранено', detail: 'Настройки уведомлений обновлены', life: 1800 })
    } else {
      console.error('Не удалось сохранить настройки уведомлений', reply.message)
      const errors = reply.data && typeof reply.data === 'object' ? (reply.data as { errors?: unknown }).errors : undefined
      errorText.value = formatPreferenceErrors(errors) || SAVE_ERROR
      notify({ severity: 'error', summary: 'Не сохранилось', detail: errorText.value, life: 3500 })
    }
    saving.value = false
    if (changedDuringSave && !holdsSaved(preferences.value, saved)) schedulePreferencesSave()
    changedDuringSave = false
  }

  // The changes of one moment are looked at together, as a watch would.
  function noteChange() {
    if (checkQueued) return
    checkQueued = true
    queueMicrotask(() => {
      checkQueued = false
      if (saving.value) {
        changedDuringSave = true
        return
      }
      if (loading.value || holdsSaved(preferences.value, saved)) return
      schedulePreferencesSave()
    })
  }

  // The page was left while a save ran, or with a change not yet sent: its
  // answer has no page to show it on, so it is only logged; a change made
  // meanwhile goes next, at once.
  function leftSaveAnswered(reply: Awaited<ReturnType<typeof sendNotificationPreferences>>, sent: PreferenceSaveItem[]) {
    saving.value = false
    if (!reply.ok) {
      console.error('Не удалось сохранить настройки уведомлений', reply.message)
      return
    }
    saved = sent
    sendLeftChange()
  }

  // A change the user made is sent when the page is left, not dropped with
  // its timer: at once, and kept alive past a page load that follows.
  function sendLeftChange() {
    cancelTimer()
    if (saving.value || loading.value || holdsSaved(preferences.value, saved)) return
    void saveNotificationPreferences(true)
  }

  // A reload or a closed window unloads the page without leaving it.
  const onPageHide = () => { if (!disposed) sendLeftChange() }
  const stopListening = () => { if (typeof window !== 'undefined') window.removeEventListener('pagehide', onPageHide) }
  if (typeof window !== 'undefined') window.addEventListener('pagehide', onPageHide)
  if (getCurrentScope()) onScopeDispose(stopListening)

  function dispose() {
    if (disposed) return
    disposed = true
    stopListening()
    sendLeftChange()
  }

  return { channels, preferences, loading, saving, errorText, loadNotificationSettings, saveNotificationPreferences, dispose }
}
