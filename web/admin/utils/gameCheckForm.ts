// The check dialog's boxes: filled from a game's row, sent as their boxes hold
// them (a loaded value left alone keeps its type), and the read-only Stratege texts.
import type { InfoSaveBody, ScrapeSaveBody } from '../api/gameModeration'
import { gameplayRecord } from './gameMarks'
import type { AdminGameRow, GameId } from '../types/games'

export interface ScrapeTargets {
  stra: unknown
  hltb: unknown
  trua: unknown
  psnp: unknown
}

export interface GameInfoBoxes {
  playthroughs: unknown
  playthroughDescription: unknown
  platinumDifficulty: unknown
  mainCompletionHours: unknown
  mainExtraHours: unknown
  completionist: unknown
}

export type CheckForm = ScrapeTargets & GameInfoBoxes

// A missing record or field leaves its box empty.
const box = (value: unknown): unknown => (value === undefined || value === null ? '' : value)

const firstOf = <T>(list: T[] | null | undefined): T | undefined => (Array.isArray(list) ? list[0] : undefined)

export function checkFormFrom(row: AdminGameRow): CheckForm {
  const record = gameplayRecord(row)
  const hltb = row.hltb_details && typeof row.hltb_details === 'object' ? row.hltb_details : undefined
  return {
    stra: box(firstOf(row.stratege_details)?.modified_title),
    hltb: box(hltb?.hltb_title),
    trua: box(firstOf(row.trueachieves_details)?.modified_title),
    psnp: box(firstOf(row.psnprofiles_details)?.guide_link),
    playthroughs: box(record?.playthroughs),
    playthroughDescription: box(record?.playthrough_description),
    platinumDifficulty: box(record?.platinum_difficulty),
    mainCompletionHours: box(record?.main_completion_hours),
    mainExtraHours: box(record?.main_extra_hours),
    completionist: box(record?.completionist_hours),
  }
}

export const scrapeTargetsOf = (form: CheckForm): ScrapeTargets =>
  ({ stra: form.stra, hltb: form.hltb, trua: form.trua, psnp: form.psnp })

export const gameInfoOf = (form: CheckForm): GameInfoBoxes => ({
  playthroughs: form.playthroughs,
  playthroughDescription: form.playthroughDescription,
  platinumDifficulty: form.platinumDifficulty,
  mainCompletionHours: form.mainCompletionHours,
  mainExtraHours: form.mainExtraHours,
  completionist: form.completionist,
})

export const scrapeBody = (gameId: GameId, form: ScrapeTargets): ScrapeSaveBody => ({
  scrapGameId: gameId,
  scrapSTRA: form.stra,
  scrapTRUA: form.trua,
  scrapHLTB: form.hltb,
  scrapPSNP: form.psnp,
})

export const infoBody = (gameId: GameId, form: GameInfoBoxes): InfoSaveBody => ({
  GameId: gameId,
  gameInfoCompletionist: form.completionist,
  gameInfoPlaythroughs: form.playthroughs,
  gameInfoPlatinumDifficulty: form.platinumDifficulty,
  gameInfoMainCompletionHours: form.mainCompletionHours,
  gameInfoMainExtraHours: form.mainExtraHours,
  gameInfoPlaythroughDescription: form.playthroughDescription,
})

// "Доп инфа": the first Stratege record's texts, each pair only when its text is there.
const STRATEGE_TEXTS = [
  ['Количество часов', 'completion_hours_description'],
  ['Описание сложности', 'difficulty_description'],
  ['Описание пропускаемых', 'missable_trophies_description'],
  ['Описание прохождений', 'playthroughs_description'],
] as const

export function strategeTexts(row: AdminGameRow): Array<{ label: string, text: string }> {
  const record = firstOf(row.stratege_details)
  if (!record) return []
  return STRATEGE_TEXTS.flatMap(([label, key]) => {
    const text = record[key]
    return text ? [{ label, text: String(text) }] : []
  })
}
