// Game API search: games and achievements whose names hold the query. The
// slow mode holds back the reply of one query, so a test can type on while
// an older request is still in flight.
import { table } from './table.mjs'
const catalogue = [
  { type: 'game', id: 1, url: '/games/1', image: '/media/games/half-life.jpg', title: 'Half-Life' },
  { type: 'game', id: 2, url: '/games/2', image: null, title: 'Halo Infinite' },
  { type: 'achievement', id: 1, url: '/achievements/1', image: 'http://cdn.example/a1.png', title: 'Halfway There', game_title: 'Portal' },
  { type: 'game', id: 3, url: '/games/3', image: '', title: 'Hades' },
]

export function resetSearch(state) {
  // slow: {query: ms}; hits: replaces the catalogue when set
  state.search = { slow: {}, hits: null }
}

export function searchRoutes(state) {
  resetSearch(state)
  return {
    'GET /api/game/search/': async ({ url }) => {
      const query = url.searchParams.get('query') ?? ''
      const ms = state.search.slow[query]
      if (ms) await new Promise(resolve => setTimeout(resolve, ms))
      if (state.search.hits) return [200, state.search.hits]
      const needle = query.toLowerCase()
      return [200, { results: catalogue.filter(hit => hit.title.toLowerCase().includes(needle)) }]
    },
    'POST /__control/search-slow': ({ body }) => { state.search.slow[body.query] = Number(body.ms); return [200, { ok: true }] },
    'POST /__control/search-hits': ({ body }) => { state.search.hits = body ?? null; return [200, { ok: true }] },
  }
}

export const routes = state => table(searchRoutes(state))
export const reset = resetSearch
