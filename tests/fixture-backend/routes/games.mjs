// Game API reads of the game pages, answered from the shared game fixtures.
// A bearer token of a fixture account counts as signed in.
// POST /__control/user-game {game_id, record} replaces the player's record of
// one game (a record with `error` answers as a failed read).
import { answerGameApi } from '../../fixtures/games/index.mjs'
import { accountOfToken } from '../auth.mjs'
import { first, table } from './table.mjs'

export function resetGames(state) {
  state.userGames = {}
}

/** A handler for any GET under /api/game/ that the fixtures know, else null. */
export function gameRoute(state, method, path) {
  if (method !== 'GET' || !path.startsWith('/api/game/')) return null
  return ({ req }) => {
    const answer = answerGameApi(path, !!accountOfToken(state, req.headers.authorization), state.userGames)
    return answer ? [answer.status, answer.body] : [404, { detail: 'Not found.' }]
  }
}

export function gameControlRoutes(state) {
  resetGames(state)
  return {
    'POST /__control/user-game': ({ body }) => {
      state.userGames[String(body?.game_id)] = body?.record ?? {}
      return [200, { ok: true }]
    },
  }
}

export const routes = state => first(table(gameControlRoutes(state)), (method, path) => gameRoute(state, method, path))
export const reset = resetGames
