// The nine taxonomy pages: what each lists and how, by route name. The head
// title and the header's title come from the panel's page table.
import { taxonomyLists, type ListEndpoint } from '../api/lists'
import type { TaxonomyColumn, TaxonomyRow } from '../types/taxonomy'

export interface TaxonomyPageSettings {
  endpoint: ListEndpoint<TaxonomyRow>
  description: string
  columns: TaxonomyColumn[]
  searchPlaceholder: string
  communityFilter: boolean
  // The cell a page plugs in: the title with its badges, or the name with its picture.
  cell?: 'title' | 'name'
}

const titles: TaxonomyColumn[] = [{ field: 'title_rus', header: 'RUS' }, { field: 'title_en', header: 'EN' }]
const BY_TITLE = 'Поиск по названию (рус/eng)'

export const taxonomyPages = {
  'user-admin-genres': {
    endpoint: taxonomyLists.genres,
    description: 'Genre — иерархия, community-теги',
    columns: [...titles, { field: 'parent_title', header: 'Родитель' }],
    searchPlaceholder: BY_TITLE,
    communityFilter: true,
    cell: 'title',
  },
  'user-admin-themes': {
    endpoint: taxonomyLists.themes,
    description: 'Theme — тематика игр',
    columns: titles,
    searchPlaceholder: BY_TITLE,
    communityFilter: true,
    cell: 'title',
  },
  'user-admin-visual-styles': {
    endpoint: taxonomyLists.visualStyles,
    description: 'VisualStyle — пиксель-арт, реализм, стилизация',
    columns: titles,
    searchPlaceholder: 'Поиск',
    communityFilter: true,
    cell: 'title',
  },
  'user-admin-perspectives': {
    endpoint: taxonomyLists.perspectives,
    description: 'PlayerPerspective — от первого/третьего лица, top-down и т.п.',
    columns: titles,
    searchPlaceholder: 'Поиск по названию',
    communityFilter: false,
  },
  'user-admin-keywords': {
    endpoint: taxonomyLists.keywords,
    description: 'Keyword — теги от IGDB',
    columns: titles,
    searchPlaceholder: 'Поиск',
    communityFilter: false,
  },
  'user-admin-franchises': {
    endpoint: taxonomyLists.franchises,
    description: 'Franchise — Mario, Star Wars, Final Fantasy и т.п.',
    columns: [{ field: 'title', header: 'Название' }],
    searchPlaceholder: 'Поиск',
    communityFilter: false,
  },
  'user-admin-series': {
    endpoint: taxonomyLists.series,
    description: 'GameSeries — последовательность связанных игр',
    columns: [{ field: 'title', header: 'Название' }],
    searchPlaceholder: 'Поиск',
    communityFilter: false,
  },
  'user-admin-engines': {
    endpoint: taxonomyLists.engines,
    description: 'GameEngine — Unreal, Unity, RE Engine и т.п.',
    columns: [{ field: 'name', header: 'Название' }],
    searchPlaceholder: 'Поиск',
    communityFilter: false,
    cell: 'name',
  },
  'user-admin-developers': {
    endpoint: taxonomyLists.developers,
    description: 'GameDeveloper — компании, разрабатывающие и издающие игры',
    columns: [{ field: 'name', header: 'Название' }],
    searchPlaceholder: 'Поиск по имени',
    communityFilter: false,
    cell: 'name',
  },
} satisfies Record<string, TaxonomyPageSettings>

export type TaxonomyPageName = keyof typeof taxonomyPages
