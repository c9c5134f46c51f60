// The left bar's search of games and achievements by name. A 401 is an
// ordinary failure here.
import { apiRequest, type ApiResult } from './client'

export const searchCatalogue = (query: string, signal?: AbortSignal): Promise<ApiResult<{ results?: unknown }>> =>
  apiRequest('game', 'search/', { query: { query }, signal })
