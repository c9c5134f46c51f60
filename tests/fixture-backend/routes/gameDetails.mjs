// Account API game-details/: the signed-in player's settings of one game.
// {game_id} alone reads them; further members are stored and the record answered.
import { accountOfToken } from '../auth.mjs'
import { table } from './table.mjs'

const START = { game_platinum: 'platinum_not_set', game_dlc: 'dlc_not_set', game_not_platinum_reason: null, game_finish: 'finish_not_set', game_rating: 'rating_not_set' }

export function resetGameDetails(state) {
  state.gameDetails = {}
}

export function gameDetailsRoutes(state) {
  return {
    'POST /api/account/game-details/': ({ req, body }) => {
      const account = accountOfToken(state, req.headers.authorization)
      if (!account) return [401, { detail: 'Учетные данные не были предоставлены.' }]
      state.gameDetails ??= {}
      const key = `${account}:${body?.game_id}`
      const { game_id: gameId, ...members } = body ?? {}
      state.gameDetails[key] = { ...START, ...state.gameDetails[key], ...members }
      return [200, { game_id: gameId, ...state.gameDetails[key] }]
    },
  }
}

export const routes = state => table(gameDetailsRoutes(state))
export const reset = resetGameDetails
