// Game API reads of the game pages, answered from the shared game fixtures.
// A bearer token of a fixture account counts as signed in.
import { answerGameApi } from '../../fixtures/games/index.mjs'
import { accountOfToken } from '../auth.mjs'

/** A handler for any GET under /api/game/ that the fixtures know, else null. */
export function gameRoute(state, method, path) {
  if (method !== 'GET' || !path.startsWith('/api/game/')) return null
  return ({ req }) => {
    const answer = answerGameApi(path, !!accountOfToken(state, req.headers.authorization))
    return answer ? [answer.status, answer.body] : [404, { detail: 'Not found.' }]
  }
}

export const routes = state => (method, path) => gameRoute(state, method, path)
