// What a row of the game moderation list says at a glance: its finish and
// confirmation notes, the quality marks of its scrapes and its outside links.
import { readList } from '#core/utils/records'
import { steamDbAppUrl, webSearchUrl } from './links'
import type { AdminGameRow, GamePlatformEntry, GameplayInfo, ScrapeRecord } from '../types/games'

export const gameplayRecord = (row: AdminGameRow): GameplayInfo | null =>
  (Array.isArray(row.gameplay_info) ? row.gameplay_info[0] : undefined) ?? null

export const isConfirmed = (row: AdminGameRow): boolean => Boolean(gameplayRecord(row)?.confirmed)

export interface InfoNote {
  text: string
  ok: boolean
}

// Column "Инфа": a red cross is a point still open, a green tick one in order.
export function infoNotes(row: AdminGameRow): InfoNote[] {
  const record = gameplayRecord(row)
  const notes: InfoNote[] = []
  if (!row.has_finish_story_achievement && !record?.no_finish_achieve) notes.push({ text: 'Финишная ачивка!', ok: false })
  if (record?.no_finish_achieve) notes.push({ text: 'Нет финишной ачивки', ok: true })
  if (record?.confirmed) notes.push({ text: 'Подтверждено!', ok: true })
  return notes
}

// A source's list is missing (no scrape yet) or its first record has failed
// or not passed. An empty list is present: it has passed nothing, but met no error.
function listMarks(label: string, list: ScrapeRecord[] | null | undefined): string[] {
  const missing = !Array.isArray(list)
  const head = missing ? undefined : list[0]
  const marks: string[] = []
  if (missing || head?.error) marks.push(`${label} Error`)
  if (missing || !head?.passed) marks.push(`${label} Passed`)
  return marks
}

// Column "Скрапы": the checks that failed or have not passed; a confirmed game has none.
export function scrapeMarks(row: AdminGameRow): string[] {
  if (isConfirmed(row)) return []
  const hltb = row.hltb_details && typeof row.hltb_details === 'object' ? row.hltb_details : null
  return [
    ...listMarks('STRA', row.stratege_details),
    ...listMarks('PSNP', row.psnprofiles_details),
    ...listMarks('TRUA', row.trueachieves_details),
    ...(!hltb || hltb.error ? ['HLTB Error'] : []),
    ...(!hltb || !hltb.passed ? ['HLTB Passed'] : []),
    ...(!gameplayRecord(row)?.passed ? ['NRVLS Passed'] : []),
  ]
}

export interface PlatformLine {
  text: string
  link: string | null
}

// One line per platform record; Steam links to SteamDB's app page, PlayStation
// to a web search for its id, other platforms to nothing.
export function platformLines(row: AdminGameRow): PlatformLine[] {
  return readList<GamePlatformEntry>(row.platforms).map((entry) => {
    const id = entry?.game_id_on_platform ?? ''
    let link: string | null = null
    if (entry?.platform === 'Steam') link = steamDbAppUrl(id)
    else if (entry?.platform === 'PlayStation') link = webSearchUrl(String(id))
    return { text: `${entry?.platform ?? ''} ID: ${id}`, link }
  })
}

// The largest co-op team, when there is one.
export const teamLine = (row: AdminGameRow): string | null =>
  row.max_players ? `Макс тима:${row.max_players}` : null

// The list's reply: rows only from a page envelope (a bare array is no page),
// and its `count` alone as the total.
export function readGamesReply(body: unknown): { items: AdminGameRow[], total: number } {
  if (!body || typeof body !== 'object' || Array.isArray(body)) return { items: [], total: 0 }
  const reply = body as { results?: unknown, count?: unknown }
  const count = Number(reply.count)
  return {
    items: readList<AdminGameRow>(reply.results),
    total: Number.isFinite(count) && count > 0 ? count : 0,
  }
}
