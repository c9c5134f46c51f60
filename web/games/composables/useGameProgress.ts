// The progress page's state: the player's details record, the timeline and
// the achievement counts, read together once per player's record the frame
// delivers, and the saves of every change.
//
// Saves go one after another, each with the state at its change, so the
// backend ends with the last change. Until a read of the record has
// succeeded a save carries only what the player changed: the page never
// writes its defaults over values it has not read.
//
// When the latest save fails, the controls go back to what the backend last
// confirmed (the read, then each stored save) and `failed` says so; typed
// texts stay as typed, so nothing written is lost, and the next input saves
// them again. A 401 ends the session and shows the sign-in page (the save's
// own rule in ../api/account).
import { readList } from '#core/utils/records'
import { reactive, ref, watch, type Ref } from 'vue'
import { useGamePreferencesStore } from '../stores/gamePreferences'
import { getGameDetails, getGameHistory, getUserAchievements, saveGameDetails } from '../api/account'
import type { GameRecord, UserGameRecord } from '../types/game'
import {
  GAME_DETAILS_DEFAULTS, GAME_DETAILS_MEMBERS, SAVED_MEMBERS,
  type GameDetails, type GameDetailsMember, type GameDetailsSave, type GameHistoryEntry,
} from '../types/gameDetails'
import { countAchievementMarks, hasPlayerRecord, NO_MARKS, detailsSaveBody, type AchievementMarks } from '../utils/gameProgress'
import { carriesError } from '../utils/replyError'

export const PROGRESS_SAVE_FAILED = 'Не удалось сохранить. Попробуй ещё раз.'

// The text fields: a failed save keeps what was typed.
const TYPED: ReadonlySet<GameDetailsMember> = new Set<GameDetailsMember>([
  'game_not_finish_reason', 'rating_description', 'rating_pohavala_description', 'game_return_description', 'game_not_platinum_reason',
])

export function useGameProgress(gameData: Ref<GameRecord>, gameUserData: Ref<UserGameRecord>, loading: Ref<boolean>) {
  const details = reactive<GameDetails>({ ...GAME_DETAILS_DEFAULTS })
  const history = ref<GameHistoryEntry[]>([])
  const marks = ref<AchievementMarks>({ ...NO_MARKS })
  const preferences = useGamePreferencesStore()
  const failed = ref(false)

  const changed = new Set<GameDetailsMember>()
  let readDone = false
  let queue: Promise<void> = Promise.resolve()
  let readFor: UserGameRecord | null = null
  // What the backend holds as far as the page knows, member by member.
  const confirmed = new Map<GameDetailsMember, unknown>()
  const confirmedBySave = new Set<GameDetailsMember>()
  let latest = 0

  async function loadGameDetails(gameId: number | string) {
    const reply = await getGameDetails(gameId)
    if (!reply.ok) { console.error('Ошибка загрузки настроек игры:', reply.message); return }
    if (!reply.data || typeof reply.data !== 'object' || carriesError(reply.data)) {
      console.error('Ошибка загрузки настроек игры:', reply.data)
      return
    }
    const record = reply.data as Record<string, unknown>
    // A change made while the read was out is newer than its answer.
    for (const member of GAME_DETAILS_MEMBERS) {
      if (!changed.has(member)) (details as Record<string, unknown>)[member] = record[member]
      if (!confirmedBySave.has(member)) confirmed.set(member, record[member])
    }
    readDone = true
  }

  async function loadGameHistory(gameId: number | string) {
    const reply = await getGameHistory(gameId)
    if (reply.ok && Array.isArray(reply.data)) history.value = readList<GameHistoryEntry>(reply.data)
    else console.error('Ошибка загрузки истории игры:', reply.ok ? reply.data : reply.message)
  }

  async function loadUserAchievements(gameId: number | string) {
    const reply = await getUserAchievements(gameId)
    if (reply.ok && Array.isArray(reply.data)) marks.value = countAchievementMarks(reply.data)
    else console.error('Ошибка загрузки достижений игры:', reply.ok ? reply.data : reply.message)
  }

  watch([gameUserData, loading], ([record, busy]) => {
    const gameId = gameData.value.id
    if (busy || record === readFor || !hasPlayerRecord(record) || gameId === undefined) return
    readFor = record
    void loadGameDetails(gameId)
    void loadGameHistory(gameId)
    void loadUserAchievements(gameId)
  }, { immediate: true })

  // The local favourite and hidden lists follow the flags a save carried.
  function align(body: GameDetailsSave) {
    const id = body.game_id
    if (typeof body.game_favorite === 'boolean' && body.game_favorite !== preferences.isFavorite(id)) preferences.toggleFavorite(id)
    if (typeof body.game_hidden === 'boolean' && body.game_hidden !== preferences.isHidden(id)) preferences.toggleHidden(id)
  }

  // Back to the confirmed values; a member never confirmed goes back to its
  // default and out of the saves, as if never touched.
  function revert() {
    for (const member of [...changed]) {
      if (TYPED.has(member)) continue
      if (confirmed.has(member)) {
        (details as Record<string, unknown>)[member] = confirmed.get(member)
      } else {
        (details as Record<string, unknown>)[member] = GAME_DETAILS_DEFAULTS[member]
        changed.delete(member)
      }
    }
  }

  async function send(body: GameDetailsSave, ticket: number) {
    const reply = await saveGameDetails(body)
    const stored = reply.ok && !carriesError(reply.data)
    if (stored) {
      for (const member of SAVED_MEMBERS) {
        if (member in body) {
          confirmed.set(member, (body as Record<string, unknown>)[member])
          confirmedBySave.add(member)
        }
      }
      align(body)
    } else {
      console.error('Ошибка сохранения настроек игры:', reply.ok ? (reply.data as { error?: unknown }).error : reply.message)
    }
    // A later change has its own save, which decides.
    if (ticket !== latest || stored) return
    revert()
    failed.value = true
  }

  /** Sets one member and saves; resolves once this save has answered. */
  function change<M extends GameDetailsMember>(member: M, value: GameDetails[M]): Promise<void> {
    details[member] = value
    changed.add(member)
    failed.value = false
    const gameId = gameData.value.id
    if (gameId === undefined) return queue
    const body = detailsSaveBody(gameId, details, changed, readDone)
    const ticket = ++latest
    queue = queue.then(() => send(body, ticket))
    return queue
  }

  return { details, history, marks, failed, change }
}
