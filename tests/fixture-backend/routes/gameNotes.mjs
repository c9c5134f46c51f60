// Account API private notes: all-notes/ (POST {game_id}), create-note/ (POST
// {title, notes, note_type, game}) and DELETE delete-note/<id>/, per account.
// A new note is stamped with the time and, from the player's record of the
// game, the hours and the status "Играю" (2). POST /__control/notes
// {account?, game_id, notes} replaces one game's notes.
import { accountOfToken } from '../auth.mjs'
import { first, table } from './table.mjs'

const DELETE = /^\/api\/account\/delete-note\/([^/]+)\/$/
const UNAUTHORISED = [401, { detail: 'Учетные данные не были предоставлены.' }]

export function resetGameNotes(state) {
  state.notes = [] // {account, game, id, title, notes, note_type, timestamp, hours, status}
  state.nextNoteId = 1
}

const shown = ({ account, game, ...note }) => note

export function gameNotesRoutes(state) {
  resetGameNotes(state)
  const whoami = req => accountOfToken(state, req.headers.authorization)
  return {
    'POST /api/account/all-notes/': ({ req, body }) => {
      const account = whoami(req)
      if (!account) return UNAUTHORISED
      return [200, state.notes.filter(n => n.account === account && String(n.game) === String(body?.game_id)).map(shown)]
    },
    'POST /api/account/create-note/': ({ req, body }) => {
      const account = whoami(req)
      if (!account) return UNAUTHORISED
      const note = {
        account,
        game: body?.game,
        id: state.nextNoteId++,
        title: body?.title ?? '',
        notes: body?.notes ?? '',
        note_type: body?.note_type ?? 'normal',
        timestamp: new Date().toISOString(),
        hours: state.userGames?.[String(body?.game)]?.total_hours ?? 41.5,
        status: 2,
      }
      state.notes.push(note)
      return [201, shown(note)]
    },
    'POST /__control/notes': ({ body }) => {
      const account = body?.account ?? 'regular'
      state.notes = state.notes.filter(n => !(n.account === account && String(n.game) === String(body?.game_id)))
      for (const note of body?.notes ?? []) {
        state.notes.push({ account, game: body?.game_id, id: state.nextNoteId++, ...note })
      }
      return [200, { ok: true }]
    },
  }
}

export function deleteNoteRoute(state, method, path) {
  const m = DELETE.exec(path)
  if (!m || method !== 'DELETE') return null
  return ({ req }) => {
    const account = accountOfToken(state, req.headers.authorization)
    if (!account) return UNAUTHORISED
    const before = state.notes.length
    state.notes = state.notes.filter(n => !(n.account === account && String(n.id) === decodeURIComponent(m[1])))
    return state.notes.length < before ? [204, ''] : [404, { detail: 'Not found.' }]
  }
}

export const routes = state => first(table(gameNotesRoutes(state)), (method, path) => deleteNoteRoute(state, method, path))
export const reset = resetGameNotes
