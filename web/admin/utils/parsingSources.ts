// The four scraped data sources, by the key that names them in the summary,
// in the page address and in the endpoint; and the rules of their records.
import { pathSegment } from '#core/api'
import { isHttpUrl } from './links'
import { ALL_CHOICE } from './listQuery'

export interface SourceColumn {
  header: string
  field: string
  // The value is an address: shown as the anchor "link" when it is http(s).
  link?: true
}

export interface ParsingSource {
  key: string
  label: string
  columns: SourceColumn[]
}

const scraped = (link: string, header: string): SourceColumn[] => [
  { header: 'Title', field: 'modified_title' },
  { header: 'Платформа', field: 'platform' },
  { header: 'Сложность', field: 'difficulty' },
  { header: 'Часы', field: 'completion_hours' },
  { header: 'Плейтру', field: 'playthroughs' },
  { header, field: link, link: true },
]

export const PARSING_SOURCES: readonly ParsingSource[] = [
  {
    key: 'hltb',
    label: 'HowLongToBeat',
    columns: [
      { header: 'HLTB Title', field: 'hltb_title' },
      { header: 'Main', field: 'gameplay_main' },
      { header: 'Main+Extra', field: 'gameplay_main_extra' },
      { header: 'Completionist', field: 'gameplay_completionist' },
    ],
  },
  { key: 'stratege', label: 'Stratege', columns: scraped('used_link', 'Link') },
  { key: 'psnprofiles', label: 'PSNProfiles', columns: scraped('guide_link', 'Guide') },
  { key: 'trueachievements', label: 'TrueAchievements', columns: [{ header: 'Title', field: 'modified_title' }] },
]

/** The source of a key, compared exactly; null for any other text. */
export const parsingSource = (key: unknown): ParsingSource | null => PARSING_SOURCES.find(s => s.key === key) ?? null

export const unknownSourceText = (key: string): string =>
  `Неизвестный источник «${key}». Поддерживаются: ${PARSING_SOURCES.map(s => s.key).join(', ')}.`

export type RecordStatus = 'passed' | 'error' | 'pending'

/** A record marked both passed and error counts as passed. */
export const recordStatus = (record: { passed?: unknown, error?: unknown }): RecordStatus =>
  record.passed ? 'passed' : record.error ? 'error' : 'pending'

/** The address of a link column's cell, when it is an http(s) one (anything else shows as text). */
export const sourceLink = (column: SourceColumn, value: unknown): string | null =>
  column.link && isHttpUrl(value) ? value.trim() : null

/** A cell's text: the value as delivered, "—" when it is missing, empty, 0 or false. */
export const sourceText = (value: unknown): string =>
  value === undefined || value === null || value === '' || value === 0 || value === false ? '—' : String(value)

/** The share of games with an IGDB snapshot, in whole percent, halves up. */
export function igdbShare(igdb: unknown, games: unknown): string {
  const divisor = Math.max(Number(games) || 0, 1)
  return `${Math.round((100 * (Number(igdb) || 0)) / divisor)}%`
}

/** A summary entry's page: its name as one encoded segment. */
export function parsingSourcePath(name: unknown): string | null {
  const segment = pathSegment(name)
  return segment === null ? null : `/user/admin/parsing/${segment}`
}

// The status drop-down, sent as `flt`, with the lists' "all" entry.
export const STATUS_CHOICES = [
  { label: 'Все', value: ALL_CHOICE },
  { label: '✓ Прошли QC', value: 'passed' },
  { label: '✗ Ошибки', value: 'error' },
  { label: '⋯ Не парсились', value: 'pending' },
] as const
