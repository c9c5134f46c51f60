// Account API game-details/: the signed-in player's settings of one game.
// {game_id} alone reads them; further members are stored and the record answered.
// POST /__control/game-details {account?, game_id, details, omit?} seeds one
// record: members not given keep the start values, members in `omit` are left out.
import { accountOfToken } from '../auth.mjs'
import { table } from './table.mjs'

// Every member of the record, as a player who never saved anything has it.
const START = {
  game_favorite: false,
  game_hidden: false,
  want_to_play: false,
  game_finish: 'finish_not_set',
  game_not_finish_reason: null,
  game_platinum: 'platinum_not_set',
  game_not_platinum_reason: null,
  game_dlc: 'dlc_not_set',
  game_return_description: '',
  rating: 'rating_not_set',
  rating_description: '',
  rating_pohavala: false,
  rating_pohavala_description: '',
  main_completion_hours: null,
  main_extra_hours: null,
  platinum_difficulty: null,
  playthroughs: null,
  completionist_hours: null,
  playthrough_description: null,
}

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
      state.gameDetails[key] = { ...(state.gameDetails[key] ?? START), ...members }
      return [200, { game_id: gameId, ...state.gameDetails[key] }]
    },
    'POST /__control/game-details': ({ body }) => {
      state.gameDetails ??= {}
      const record = { ...START, ...body?.details }
      for (const member of body?.omit ?? []) delete record[member]
      state.gameDetails[`${body?.account ?? 'regular'}:${body?.game_id}`] = record
      return [200, { ok: true }]
    },
  }
}

export const routes = state => table(gameDetailsRoutes(state))
export const reset = resetGameDetails
