// The game API's search of games and achievements by name, as the left bar's
// search box asks it.
import { readListOf } from './records'
import { orThrow } from '../api/client'
import { searchCatalogue } from '../api/search'
import { safeReturnPath } from './returnUrl'
import { buildImageUrl } from './imageUrl'

export interface SearchHit {
  type: string
  id: number | string
  url: string
  image?: string | null
  title: string
  game_title?: string
}

export const SEARCH_MIN_LENGTH = 2
export const SEARCH_DEBOUNCE_MS = 300
export const SEARCH_BLUR_CLOSE_MS = 150
// The most hits the panel lists, in the reply's order.
export const SEARCH_HITS_SHOWN = 20
export const SEARCH_FAILURE_TEXT = 'Не удалось выполнить поиск'
export const NO_IMAGE = '/img/no_image.png'

// A failure is thrown, and a 401 leaves the session alone.
export async function fetchSearchHits(query: string, signal: AbortSignal): Promise<SearchHit[]> {
  const reply = orThrow(await searchCatalogue(query, signal))
  return readListOf<SearchHit>(reply, 'results')
}

export function hitKind(hit: Pick<SearchHit, 'type' | 'game_title'>): string {
  return hit.type === 'achievement' ? `Достижение • ${hit.game_title ?? ''}` : 'Игра'
}

// The backend names the page a hit opens; anything but a path of this client
// ("https://…", "//host", "/\host") is not followed.
export function hitPath(hit: Pick<SearchHit, 'url'>): string | null {
  return typeof hit.url === 'string' ? safeReturnPath(hit.url) : null
}

// A picture address made absolute on the API origin, with the standard fallback.
export function hitPicture(image: unknown): string {
  return buildImageUrl(image, NO_IMAGE)
}
