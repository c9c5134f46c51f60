// The public catalogue: plain reads of the API root, never with the session's token.
import { apiRequest, type ApiResult } from '#core/api'
import type { CatalogueGame, CatalogueListName } from '../types/catalogue'

export const getCatalogueList = (name: CatalogueListName): Promise<ApiResult<CatalogueGame[] | unknown>> =>
  apiRequest('api', name, { auth: false })

/** The caller trims the text; the client encodes it. */
export const searchCatalogueGames = (query: string): Promise<ApiResult<CatalogueGame[] | unknown>> =>
  apiRequest('api', 'groups-game-search', { auth: false, query: { query } })
