// The dashboard's four strips of the account API: POST without a body, each
// answering the signed-in player's list. POST /__control/strips sets them by
// path ({"recent-games/": [...], ...}; a value that is not a list is served as
// it stands); they start empty.
import { accountOfToken } from '../auth.mjs'
import { table } from './table.mjs'

export const STRIPS = ['recent-games/', 'pinned-games/', 'add-rating/', 'will-play-later/']

export function resetStrips(state) {
  state.strips = Object.fromEntries(STRIPS.map(path => [path, []]))
}

export function dashboardRoutes(state) {
  resetStrips(state)
  const strips = Object.fromEntries(STRIPS.map(path => [`POST /api/account/${path}`, ({ req }) => (accountOfToken(state, req.headers.authorization)
    ? [200, state.strips[path]]
    : [401, { detail: 'Учетные данные не были предоставлены.' }])]))
  return {
    ...strips,
    'POST /__control/strips': ({ body }) => {
      for (const path of STRIPS) if (body && path in body) state.strips[path] = body[path]
      return [200, { ok: true }]
    },
  }
}

export const routes = state => table(dashboardRoutes(state))
export const reset = resetStrips
