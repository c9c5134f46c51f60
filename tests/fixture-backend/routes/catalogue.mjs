// The public catalogue under /api/: the four lists and the title search,
// answered without a session. POST /__control/catalogue sets lists by name
// ({"groups-game-popular": [...], ...}; a value that is not a list is served
// as it stands), POST /__control/catalogue-search sets the search hits
// ({hits: [...]}, else titles holding the query) and holds back the reply to
// one exact query ({slow: {query, ms}}), so a test can type on while an older
// search is in flight.
import { table } from './table.mjs'

export const CATALOGUE_LISTS = ['groups-game-recent', 'groups-game-popular', 'groups-game-most-played', 'groups-game-rating']

const game = (id, title, extra = {}) => ({ id, title, image: `/media/games/${id}.jpg`, player_count: 0, total_hours: 0, total_players: 0, total_ratings: 0, ...extra })

const defaults = () => ({
  'groups-game-recent': [game(7, 'Каменный берег', { player_count: 1200 }), game(8, 'Тихая гавань', { player_count: 40 })],
  'groups-game-popular': [game(7, 'Каменный берег', { player_count: 2400 })],
  'groups-game-most-played': [game(9, 'Северный ветер', { total_hours: 350, total_players: 12 })],
  'groups-game-rating': [game(8, 'Тихая гавань', { total_ratings: 15 })],
})

export function resetCatalogue(state) {
  state.catalogue = { lists: defaults(), hits: null, slow: {} }
}

export function catalogueRoutes(state) {
  resetCatalogue(state)
  const lists = Object.fromEntries(CATALOGUE_LISTS.map(name => [`GET /api/${name}`, () => [200, state.catalogue.lists[name] ?? []]]))
  return {
    ...lists,
    'GET /api/groups-game-search': async ({ url }) => {
      const query = url.searchParams.get('query') ?? ''
      const ms = state.catalogue.slow[query]
      if (ms) await new Promise(resolve => setTimeout(resolve, ms))
      if (state.catalogue.hits) return [200, state.catalogue.hits]
      const all = Object.values(state.catalogue.lists).filter(Array.isArray).flat()
      const needle = query.toLowerCase()
      const seen = new Set()
      return [200, all.filter(g => String(g.title).toLowerCase().includes(needle) && !seen.has(g.id) && seen.add(g.id))]
    },
    'POST /__control/catalogue': ({ body }) => {
      for (const name of CATALOGUE_LISTS) if (body && name in body) state.catalogue.lists[name] = body[name]
      return [200, { ok: true }]
    },
    'POST /__control/catalogue-search': ({ body }) => {
      if (body && 'hits' in body) state.catalogue.hits = body.hits ?? null
      if (body?.slow) state.catalogue.slow[body.slow.query] = Number(body.slow.ms)
      return [200, { ok: true }]
    },
  }
}

export const routes = state => table(catalogueRoutes(state))
export const reset = resetCatalogue
