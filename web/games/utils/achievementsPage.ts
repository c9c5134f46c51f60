// Texts of the achievements list that follow the game and the platform.
export const LIST_LOADING_TEXT = 'Загружаем данные по достижениям…'
export const LIST_FAILED_TEXT = 'Не удалось загрузить достижения. Попробуйте обновить страницу позже.'
export const LIST_EMPTY_TEXT = 'Достижения для этой игры пока не добавлены на Норвалис.'
export const NO_CURRENT_TEXT = 'Для выбранной платформы пока нет списка достижений.'
export const NOTHING_FOUND_TEXT = 'По выбранным фильтрам ничего не найдено.'

export interface AchievementsHead {
  title: string
  description: string
}

export function achievementsHead(gameTitle: string | null | undefined, platformTitle: string | null | undefined): AchievementsHead {
  const game = gameTitle || 'Игра'
  if (platformTitle) {
    return {
      title: `${game} — Достижения ${platformTitle}`,
      description: `Полный список достижений и прогресса по игре ${game} на платформе ${platformTitle}.`,
    }
  }
  return {
    title: `${game} — Достижения`,
    description: `Полный список достижений и прогресса по игре ${game}.`,
  }
}

export function achievementsSubtitle(platformTitle: string | null | undefined): string {
  return platformTitle ? `Все достижения: ${platformTitle}` : ''
}

export type AchievementsContentState = 'loading' | 'failed' | 'empty' | 'no-current' | 'nothing-found' | 'groups'

/** The first state that applies, top to bottom. */
export function achievementsContentState(input: {
  gameLoading: boolean
  listLoading: boolean
  loadError: string | null
  platformCount: number
  currentCount: number
  shownCount: number
}): AchievementsContentState {
  if (input.gameLoading || input.listLoading) return 'loading'
  if (input.loadError) return 'failed'
  if (input.platformCount === 0) return 'empty'
  if (input.currentCount === 0) return 'no-current'
  if (input.shownCount === 0) return 'nothing-found'
  return 'groups'
}
