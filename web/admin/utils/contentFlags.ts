// The marks of an achievement that the achievements list names, in this
// order; unmissable, next_playthrough and the difficulty mark are not shown.
import type { AdminAchievementFlags } from '../types/content'

export const FLAG_ABBREVIATIONS: ReadonlyArray<readonly [mark: string, abbreviation: string]> = [
  ['missable', 'miss'],
  ['story', 'story'],
  ['collectable', 'coll'],
  ['buggy', 'bug'],
  ['online', 'online'],
  ['multiplayer', 'mp'],
  ['grind', 'grind'],
  ['time_limited', 'time'],
  ['unobtainable', 'unobt'],
  ['time_consuming', 'long'],
  ['difficult', 'hard'],
  ['finish_story', 'finish'],
]

/** The set marks, in the table's order, joined by " · "; "—" when none is set. */
export function flagSummary(flags: AdminAchievementFlags): string {
  const set = FLAG_ABBREVIATIONS.filter(([mark]) => flags[mark] === true).map(([, abbreviation]) => abbreviation)
  return set.length ? set.join(' · ') : '—'
}

/** Whether a row carries its flag record at all (a missing one reads "no info"). */
export const hasFlags = (flags: unknown): flags is AdminAchievementFlags => typeof flags === 'object' && flags !== null && !Array.isArray(flags)
