// Account API user-games/: the signed-in player's whole library, per account.
// POST /__control/user-games sets an account's list: {account, games: [...]}
// as given, or {account, generate: N} for N generated records.
import { accountOfToken } from '../auth.mjs'
import { defaultLibrary, generateLibrary } from '../../fixtures/library/index.mjs'

export function resetLibrary(state) {
  state.libraries = { regular: defaultLibrary(), staff: [] }
}

export function libraryRoutes(state) {
  resetLibrary(state)
  return {
    'GET /api/account/user-games/': ({ req }) => {
      const account = accountOfToken(state, req.headers.authorization)
      if (!account) return [401, { detail: 'Учетные данные не были предоставлены.' }]
      return [200, state.libraries[account] ?? []]
    },
    'POST /__control/user-games': ({ body }) => {
      const account = body?.account ?? 'regular'
      state.libraries[account] = Number.isInteger(body?.generate) ? generateLibrary(body.generate) : (body?.games ?? [])
      return [200, { ok: true, count: state.libraries[account].length }]
    },
  }
}
