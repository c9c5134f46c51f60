// The player's per-game requests to the account API: the details record, the
// timeline, the achievement rows and the private notes. The per-game reads
// are POSTs carrying `game_id`; a 401 ends the session.
import { apiPath, apiRequest, JSON_HEADERS, type ApiResult } from '#core/api'
import type {
  GameDetails, GameDetailsSave, GameHistoryEntry, GameNote, NoteDraft, UserAchievementRow,
} from '../types/gameDetails'
import type { Id } from './game'

const post = <T>(path: string, body: Record<string, unknown>): Promise<ApiResult<T>> =>
  apiRequest<T>('account', path, { method: 'POST', body, headers: JSON_HEADERS, session: 'end-on-401' })

/** A reply may carry a failure in `error` beside a normal answer. */
export type WithError<T> = T & { error?: unknown }

export const getGameDetails = (gameId: Id): Promise<ApiResult<WithError<GameDetails>>> =>
  post('game-details/', { game_id: gameId })

/** Members left out keep their stored values. A 401 shows the sign-in page: the change was not stored. */
export const saveGameDetails = (body: GameDetailsSave): Promise<ApiResult<WithError<GameDetails>>> =>
  apiRequest('account', 'game-details/', { method: 'POST', body: { ...body }, headers: JSON_HEADERS, session: 'sign-in-on-401' })

export const getGameHistory = (gameId: Id): Promise<ApiResult<GameHistoryEntry[] | unknown>> =>
  post('game-history/', { game_id: gameId })

export const getUserAchievements = (gameId: Id): Promise<ApiResult<UserAchievementRow[] | unknown>> =>
  post('game-achievements/', { game_id: gameId })

export const getNotes = (gameId: Id): Promise<ApiResult<GameNote[] | unknown>> =>
  post('all-notes/', { game_id: gameId })

/** The game goes as `game` here, as `game_id` everywhere else. */
export const createNote = (gameId: Id, draft: NoteDraft): Promise<ApiResult<WithError<Record<string, unknown>>>> =>
  post('create-note/', { title: draft.title, notes: draft.notes, note_type: draft.note_type, game: gameId })

export const deleteNote = (noteId: Id): Promise<ApiResult<unknown>> =>
  apiRequest('account', apiPath`delete-note/${noteId}/`, { method: 'DELETE', headers: JSON_HEADERS, session: 'end-on-401' })
