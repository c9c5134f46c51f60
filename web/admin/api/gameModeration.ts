// The game moderation page's writes and per-game reads on the moderator API.
// Each body is sent with the key names the backend expects (they differ per
// path and are kept exactly so). The list itself is read through useAdminList.
import { useAdminApi, type AdminResult } from './adminApi'
import type {
  ActionResult, CombinedAchievement, GameId, IgdbCheckData, PlatformAchievementGroup,
} from '../catalogue/games/types'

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

type Reply<T> = Promise<AdminResult<T>>

export const loadPlatformAchievements = (gameId: GameId): Reply<PlatformAchievementGroup[]> =>
  useAdminApi('game-achievements/', 'POST', { game_id: gameId })

export const loadCombinedAchievements = (gameId: GameId): Reply<CombinedAchievement[]> =>
  useAdminApi('game-combined-achievements/', 'POST', { game_id: gameId })

export const editAchievement = (body: AchievementEditBody): Reply<ActionResult> =>
  useAdminApi('edit-achieve/', 'POST', body)

export const checkIgdb = (igdbId: string, gameId: GameId): Reply<ActionResult<IgdbCheckData>> =>
  useAdminApi('igdb-check/', 'POST', { igdbId, gameId })

export const saveGame = (body: GameSaveBody): Reply<ActionResult> => useAdminApi('save-game/', 'PATCH', body)

export const saveScrapeTargets = (body: ScrapeSaveBody): Reply<ActionResult> => useAdminApi('edit-parse/', 'POST', body)

export const saveGameInfo = (body: InfoSaveBody): Reply<ActionResult> => useAdminApi('edit-info/', 'POST', body)

export const confirmGame = (gameId: GameId): Reply<ActionResult> => useAdminApi('confirm-game/', 'POST', { GameId: gameId })

export const deleteGame = (gameId: GameId): Reply<ActionResult> => useAdminApi('delete-game/', 'POST', { game_id: gameId })
