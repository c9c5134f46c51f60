// The player's own record of one game (account API game-details/) with its
// code lists, and the other per-game records of the progress and notes pages.

export type FinishState = 'finish_not' | 'finish_not_set' | 'finish_will' | 'finish_success'
export type PlatinumState = 'platinum_not' | 'platinum_not_set' | 'platinum_will' | 'platinum_success'
export type DlcPlan = 'dlc_not' | 'dlc_not_set' | 'dlc_will'
export type GameRating = 'rating_not_set' | 'rating_bad' | 'rating_ok' | 'rating_good' | 'rating_great' | 'rating_top'

/** Set by the backend alone: shown and sent back, never offered. */
export const FINISH_SUCCESS: FinishState = 'finish_success'
export const PLATINUM_SUCCESS: PlatinumState = 'platinum_success'

/** A plan selector's options in the order shown; the backend-only states are absent. */
export interface PlanOption<T extends string> { code: T, label: string }

export const FINISH_OPTIONS: readonly PlanOption<FinishState>[] = [
  { code: 'finish_not', label: 'Нет' },
  { code: 'finish_not_set', label: 'Не знаю' },
  { code: 'finish_will', label: 'Да' },
]

export const PLATINUM_OPTIONS: readonly PlanOption<PlatinumState>[] = [
  { code: 'platinum_not', label: 'Нет' },
  { code: 'platinum_not_set', label: 'Не знаю' },
  { code: 'platinum_will', label: 'Да' },
]

export const DLC_OPTIONS: readonly PlanOption<DlcPlan>[] = [
  { code: 'dlc_not', label: 'Нет' },
  { code: 'dlc_not_set', label: 'Не знаю' },
  { code: 'dlc_will', label: 'Да' },
]

export interface RatingChoice {
  code: GameRating
  icon: string
  colour: string
  heading: string
  lines: readonly string[]
}

/** The rating scale in its order. */
export const RATING_CHOICES: readonly RatingChoice[] = [
  {
    code: 'rating_not_set', icon: 'fa-duotone fa-face-meh-blank', colour: '#989aff', heading: 'Не оценено',
    lines: [
      'Ты не успел(-а) оценить игру или принципиально этого не сделал(-а).',
      'Подходит, если хочешь воздержаться от оценки или не путать авто-скрипты.',
    ],
  },
  {
    code: 'rating_bad', icon: 'fa-duotone fa-thumbs-down', colour: '#dd4b4b', heading: 'Плохо',
    lines: [
      'В основном прохождение вызвало негатив. Еле дотянул(-а) до конца.',
      'Ничего хорошего в игре нет, и советовать её не буду никому!',
    ],
  },
  {
    code: 'rating_ok', icon: 'fa-duotone fa-forward', colour: '#408ae5', heading: 'Ну окей',
    lines: [
      'Прошёл и прошёл, мог и не играть. Поиграл, да забыл. Игра на разок.',
      'Ничего нового игра не дала, но и негатива в основном нет.',
    ],
  },
  {
    code: 'rating_good', icon: 'fa-duotone fa-face-smile', colour: '#20ad0f', heading: 'Хорошо',
    lines: [
      'Игра не шедевр, но и не проходняк. Твёрдый середнячок',
      'Хорошая игра со своей "фишкой", механикой или игра, которую приятно пройти',
      'Могу рекомендовать игру как минимум любителям жанра к ознакомлению',
    ],
  },
  {
    code: 'rating_great', icon: 'fa-duotone fa-thumbs-up', colour: '#137213', heading: 'Отлично',
    lines: [
      'Отличная игра, которая оставила для меня много положительных эмоций и воспоминаний.',
      'Игра с высоким рейтингом в жанре, которую не стыдно рекомендовать в первую очередь.',
      'Уверен, любителям жанра или видеоигр точно зайдёт.',
    ],
  },
  {
    code: 'rating_top', icon: 'fa-duotone fa-medal', colour: '#edc801', heading: 'Мой ТОП',
    lines: [
      'Самая лучшая и любимая игра на мой взгляд.',
      'Игра, оставившая прекрасные эмоции, ощущения и опыт после прохождения.',
      'Эта игра отличается от ввсех из моей коллекции - Высший балл.',
    ],
  },
]

/**
 * The record as game-details/ answers it, every member at the top level. A
 * reply may lack members: the page then holds them as missing.
 */
export interface GameDetails {
  game_favorite?: boolean
  game_hidden?: boolean
  want_to_play?: boolean
  game_finish?: FinishState | null
  game_not_finish_reason?: string | null
  game_platinum?: PlatinumState | null
  game_not_platinum_reason?: string | null
  game_dlc?: DlcPlan | null
  game_return_description?: string | null
  rating?: GameRating | null
  rating_description?: string | null
  rating_pohavala?: boolean
  rating_pohavala_description?: string | null
  // Estimates of the backend: zero, null or missing means none.
  main_completion_hours?: number | null
  main_extra_hours?: number | null
  platinum_difficulty?: number | null
  playthroughs?: number | null
  completionist_hours?: number | null
  playthrough_description?: string | null
}

export type GameDetailsMember = keyof GameDetails

/** What the progress page shows until a read has succeeded. */
export const GAME_DETAILS_DEFAULTS: Readonly<Required<GameDetails>> = Object.freeze({
  game_favorite: false,
  game_hidden: false,
  want_to_play: false,
  game_finish: 'finish_not_set',
  game_not_finish_reason: null,
  game_platinum: 'platinum_not_set',
  game_not_platinum_reason: null,
  game_dlc: 'dlc_not_set',
  game_return_description: '',
  rating: 'rating_not_set',
  rating_description: '',
  rating_pohavala: false,
  rating_pohavala_description: '',
  main_completion_hours: null,
  main_extra_hours: null,
  platinum_difficulty: null,
  playthroughs: null,
  completionist_hours: null,
  playthrough_description: null,
})

/** Every member of the record, in the table's order. */
export const GAME_DETAILS_MEMBERS = Object.keys(GAME_DETAILS_DEFAULTS) as GameDetailsMember[]

/**
 * What the progress page's save carries besides `game_id`: the player's
 * members and the two hour estimates as last read. The other estimates are
 * the backend's and never go back.
 */
export const SAVED_MEMBERS: readonly GameDetailsMember[] = [
  'game_favorite', 'game_hidden', 'game_finish', 'game_platinum', 'game_dlc',
  'main_completion_hours', 'main_extra_hours', 'game_not_finish_reason', 'game_not_platinum_reason',
  'want_to_play', 'rating', 'rating_description', 'rating_pohavala', 'rating_pohavala_description',
  'game_return_description',
]

export type GameDetailsSave = { game_id: number | string } & Partial<GameDetails>

/** One event of the game's timeline (account API game-history/). */
export interface GameHistoryEntry {
  status?: number | null
  total_hours?: number | null
  last_played?: string | null
  note_type?: string | null
  title?: string | null
  timestamp?: string | null
}

/** One of the player's achievement rows of the game (account API game-achievements/). */
export interface UserAchievementRow {
  platform_info_id?: number
  date_unlocked?: string | null
  achieved?: boolean
  achievement_details?: { missable?: boolean, collectable?: boolean, [flag: string]: unknown } | null
}

export type NoteType = 'minus' | 'normal' | 'plus'

/** One private note (account API all-notes/); the backend stamps all but the first three. */
export interface GameNote {
  id: number | string
  title?: string | null
  notes?: string | null
  note_type?: string | null
  timestamp?: string | null
  hours?: number | null
  status?: number | null
}

export interface NoteDraft {
  title: string
  notes: string
  note_type: NoteType
}
