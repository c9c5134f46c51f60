// Account API: the signed-in user's record.
import { accountOfToken } from '../auth.mjs'
import { table } from './table.mjs'

export function accountRoutes(state) {
  const whoami = req => accountOfToken(state, req.headers.authorization)
  return {
    'GET /api/account/user/': ({ req }) => {
      const account = whoami(req)
      if (!account) return [401, { detail: 'Учетные данные не были предоставлены.' }]
      return [200, state.users[account]]
    },
    'PATCH /api/account/user/': ({ req, body }) => {
      const account = whoami(req)
      if (!account) return [401, { detail: 'Учетные данные не были предоставлены.' }]
      Object.assign(state.users[account], body ?? {})
      return [200, state.users[account]]
    },
  }
}

export const routes = state => table(accountRoutes(state))
