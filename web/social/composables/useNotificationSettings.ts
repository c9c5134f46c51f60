// The notification settings panel's state: the channels, the preference list
// and its save one second after the last change. The panel gives the toasts.
import type { ApiFailure } from '#core/api'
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
  // What the server holds, as the last answer to a load or save said.
  let saved: PreferenceSaveItem[] = []
  // Saves are numbered; those still out keep what they sent. Two are out at
  // once only when the page went while one was.
  let saves = 0
  const out = new Map<number, PreferenceSaveItem[]>()
  // The newest save the server said it took.
  let storedTurn = 0
  let changedDuringSave = false
  // An earlier save answered after a later one: the server may hold its list.
  let resend = false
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

  async function saveNotificationPreferences() {
    if (saving.value) return
    await send(false)
  }

  // `keepalive`: the page is going, and the save must outlive it.
  async function send(keepalive: boolean) {
    cancelTimer()
    const turn = ++saves
    const sent = preferences.value.map(toSaveItem)
    out.set(turn, sent)
    saving.value = true
    errorText.value = ''
    changedDuringSave = false
    const reply = await sendNotificationPreferences(sent, { keepalive: keepalive || disposed })
    if (reply.ok) await stored(reply.data, sent, turn)
    else failed(reply, turn)
    out.delete(turn)
    if (out.size === 0) settle()
  }

  // Only the newest save's answer is the page's to show; an earlier one
  // tells only what the server held.
  async function stored(data: unknown, sent: PreferenceSaveItem[], turn: number) {
    const newest = () => turn === saves && !disposed
    if (newest() && Array.isArray(data)) {
      // The stored state; a change made meanwhile stays on screen and goes
      // next. A load asked for while it is read brings the state instead.
      const loadTurn = loads
      const read = await readRecords(readList(data), () => loadTurn === loads && newest())
      if (read) {
        saved = read.items
        if (!changedDuringSave) preferences.value = read.records
      } else if (loadTurn === loads) {
        saved = sent
      }
    } else {
      // Without a list the server holds what was sent, not what is on screen now.
      saved = sent
    }
    if (storedTurn > turn) resend = true
    storedTurn = Math.max(storedTurn, turn)
    if (turn === saves && !disposed) notify({ severity: 'success', summary: 'Сохранено', detail: 'Настройки уведомлений обновлены', life: 1800 })
  }

  function failed(reply: ApiFailure, turn: number) {
    console.error('Не удалось сохранить настройки уведомлений', reply.message)
    if (turn !== saves || disposed) return
    const errors = reply.data && typeof reply.data === 'object' ? (reply.data as { errors?: unknown }).errors : undefined
    errorText.value = formatPreferenceErrors(errors) || SAVE_ERROR
    notify({ severity: 'error', summary: 'Не сохранилось', detail: errorText.value, life: 3500 })
  }

  // Every save is in: a change made meanwhile, or a list the server took
  // out of order, goes next; at once for a page already left. A failed save
  // is not sent again by itself.
  function settle() {
    saving.value = false
    const again = (changedDuringSave || resend) && !holdsSaved(preferences.value, saved)
    changedDuringSave = false
    resend = false
    if (!disposed) {
      if (again) schedulePreferencesSave()
    } else if (again) {
      void send(true)
    } else {
      stopListening()
    }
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

  // What the player last saw is sent when the page goes, not dropped with
  // its timer. A page unloaded gets no answer to a save still out, so its
  // change goes now, whatever is out, kept alive past the page; a page left
  // for another of the client's waits for that answer (settle).
  function sendLeftChange(unloaded: boolean) {
    cancelTimer()
    if (loading.value || (out.size > 0 && !unloaded)) return
    if (holdsSaved(preferences.value, out.get(saves) ?? saved)) return
    void send(true)
  }

  // A reload or a closed window unloads the page without leaving it; a page
  // left with a save out still listens until every save is in.
  const onPageHide = () => sendLeftChange(true)
  const stopListening = () => { if (typeof window !== 'undefined') window.removeEventListener('pagehide', onPageHide) }
  if (typeof window !== 'undefined') window.addEventListener('pagehide', onPageHide)

  function dispose() {
    if (disposed) return
    disposed = true
    sendLeftChange(false)
    if (out.size === 0) stopListening()
  }
  if (getCurrentScope()) onScopeDispose(dispose)

  return { channels, preferences, loading, saving, errorText, loadNotificationSettings, saveNotificationPreferences, dispose }
}
