// The games area's public entry: what other areas may use of it.
export type {
  AchievementStats, GameHeader, GamePlatformInfo, GameRecord, UserGameConfigs, UserGameRecord,
} from './types/game'
export { useGamePreferencesStore } from './stores/gamePreferences'
