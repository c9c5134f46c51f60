// The player's rating of a game (`game_configs.rating`), shared by the card's
// badge and the library's rating filter.

export const RATING_NOT_SET = 'rating_not_set'

export interface GameRatingEntry {
  code: string
  label: string
  /** The card badge's text. */
  short: string
  icon: string
  colour: string
}

/** Every code the filter offers, "Не установлен" first; the card shows no badge for it. */
export const GAME_RATINGS: readonly GameRatingEntry[] = [
  { code: RATING_NOT_SET, label: 'Не установлен', short: '', icon: 'fa-duotone fa-face-meh-blank', colour: '#989aff' },
  { code: 'rating_bad', label: 'Ужасно', short: 'ужасно', icon: 'fa-duotone fa-thumbs-down', colour: '#dd4b4b' },
  { code: 'rating_ok', label: 'Ну ок', short: 'ок', icon: 'fa-duotone fa-forward', colour: '#408ae5' },
  { code: 'rating_good', label: 'Хорошо', short: 'хорошо', icon: 'fa-duotone fa-face-smile', colour: '#20ad0f' },
  { code: 'rating_great', label: 'Отлично', short: 'отлично', icon: 'fa-duotone fa-thumbs-up', colour: '#137213' },
  { code: 'rating_top', label: 'Мой топ', short: 'топ', icon: 'fa-duotone fa-medal', colour: '#67819b' },
]

const byCode = new Map(GAME_RATINGS.map(entry => [entry.code, entry]))

/** The badge of a rating: none when it is missing, not set, or outside the table. */
export function ratingBadge(code: unknown): GameRatingEntry | undefined {
  if (typeof code !== 'string' || code === RATING_NOT_SET) return undefined
  return byCode.get(code)
}

/** The code the filter tests: a missing rating counts as not set. */
export const ratingCode = (code: unknown): string =>
  typeof code === 'string' && code !== '' ? code : RATING_NOT_SET
