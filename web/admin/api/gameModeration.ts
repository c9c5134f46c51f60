// The game moderation page's writes and per-game reads on the moderator API.
// Each body is sent with the key names the backend expects (they differ per
// path and are kept exactly so). The list itself is read through useAdminList.
import type { ApiResult } from '#core/api'
import { useAdminApi } from './adminApi'
import type {
  ActionResult, CombinedAchievement, GameId, IgdbCheckData, PlatformAchievementGroup,
} from '../types/games'

export type AchievementEditBody = Record<string, unknown> & { achievement_id: GameId }

export interface GameSaveBody {
  igdb_id: string
  title: string
  max_players: number | null
  cooperative: boolean
  game_id: GameId
}

export interface ScrapeSaveBody {
  scrapGameId: GameId
  scrapSTRA: unknown
  scrapTRUA: unknown
  scrapHLTB: unknown
  scrapPSNP: unknown
}

export interface InfoSaveBody {
  GameId: GameId
  gameInfoCompletionist: unknown
  gameInfoPlaythroughs: unknown
  gameInfoPlatinumDifficulty: unknown
  gameInfoMainCompletionHours: unknown
  gameInfoMainExtraHours: unknown
  gameInfoPlaythroughDescription: unknown
}

type Reply<T> = Promise<ApiResult<T>>

const post = <T>(path: string, body: object): Reply<T> => useAdminApi<T>(path, { method: 'POST', body })

export const getPlatformAchievements = (gameId: GameId): Reply<PlatformAchievementGroup[]> =>
  post('game-achievements/', { game_id: gameId })

export const getCombinedAchievements = (gameId: GameId): Reply<CombinedAchievement[]> =>
  post('game-combined-achievements/', { game_id: gameId })

export const editAchievement = (body: AchievementEditBody): Reply<ActionResult> =>
  post('edit-achieve/', body)

export const checkIgdb = (igdbId: string, gameId: GameId): Reply<ActionResult<IgdbCheckData>> =>
  post('igdb-check/', { igdbId, gameId })

export const saveGame = (body: GameSaveBody): Reply<ActionResult> => useAdminApi('save-game/', { method: 'PATCH', body })

export const saveScrapeTargets = (body: ScrapeSaveBody): Reply<ActionResult> => post('edit-parse/', body)

export const saveGameInfo = (body: InfoSaveBody): Reply<ActionResult> => post('edit-info/', body)

export const confirmGame = (gameId: GameId): Reply<ActionResult> => post('confirm-game/', { GameId: gameId })

export const deleteGame = (gameId: GameId): Reply<ActionResult> => post('delete-game/', { game_id: gameId })
