// Account API per-game reads of the progress page: game-history/ (the game's
// timeline) and game-achievements/ (the player's achievement rows), POST with
// {game_id}. Game 7 starts with the fixtures' timeline and rows, every other
// game with none. POST /__control/game-history {account?, game_id, entries}
// and POST /__control/game-achievements {account?, game_id, rows} replace them.
import { gameHistory, userAchievementRows } from '../../fixtures/games/index.mjs'
import { accountOfToken } from '../auth.mjs'
import { table } from './table.mjs'

export function resetPlayerGame(state) {
  state.gameHistory = {}
  state.gameAchievementRows = {}
}

const key = (account, gameId) => `${account}:${gameId}`

function perGame(state, member, start) {
  return ({ req, body }) => {
    const account = accountOfToken(state, req.headers.authorization)
    if (!account) return [401, { detail: 'Учетные данные не были предоставлены.' }]
    const stored = state[member][key(account, body?.game_id)]
    return [200, stored ?? (account === 'regular' ? start(body?.game_id) : [])]
  }
}

export function playerGameRoutes(state) {
  resetPlayerGame(state)
  return {
    'POST /api/account/game-history/': perGame(state, 'gameHistory', gameHistory),
    'POST /api/account/game-achievements/': perGame(state, 'gameAchievementRows', userAchievementRows),
    'POST /__control/game-history': ({ body }) => {
      state.gameHistory[key(body?.account ?? 'regular', body?.game_id)] = body?.entries ?? []
      return [200, { ok: true }]
    },
    'POST /__control/game-achievements': ({ body }) => {
      state.gameAchievementRows[key(body?.account ?? 'regular', body?.game_id)] = body?.rows ?? []
      return [200, { ok: true }]
    },
  }
}

export const routes = state => table(playerGameRoutes(state))
export const reset = resetPlayerGame
