// The moderator API under /api/admin/. The staff token passes, the regular
// account's token gets 403, none or an unknown one 401. Each area of the
// panel is a file of its own beside this one (loaded from this folder), with
// `routes` ({"GET users/": handler}), optional `patterns` ([method, RegExp,
// handler] for paths with ids) and an optional `reset(admin)`.
//
// A test sets what a path answers through /__control/admin/:
//   rows   {path, rows, bare}         a paged list of these rows ({count, results},
//                                    or, with bare, the whole array as it is)
//   reply  {path, method, status, body}  a fixed reply, before any rows or handler
// Delays and failures are the server's own /__control/delay and /__control/fail
// rules, with their `times` and `query` text.
import { readdirSync } from 'node:fs'
import { accountOfToken } from '../../auth.mjs'
import { listPage } from './list.mjs'

const PREFIX = '/api/admin/'
const SHARED = new Set(['index.mjs', 'list.mjs'])

const areas = await Promise.all(readdirSync(import.meta.dirname)
  .filter(name => name.endsWith('.mjs') && !SHARED.has(name))
  .sort()
  .map(name => import(`./${name}`)))

export function resetAdmin(state) {
  state.admin = { rows: {}, replies: {} }
  for (const area of areas) area.reset?.(state.admin)
}

const replyKey = (method, path) => `${method ?? 'GET'} ${path}`

export function adminControlRoutes(state) {
  return {
    'POST /__control/admin/rows': ({ body }) => {
      state.admin.rows[body.path] = { rows: body.rows ?? [], bare: body.bare === true }
      return [200, { ok: true, count: state.admin.rows[body.path].rows.length }]
    },
    'POST /__control/admin/reply': ({ body }) => {
      state.admin.replies[replyKey(body.method, body.path)] = { status: body.status ?? 200, body: body.body ?? {} }
      return [200, { ok: true }]
    },
  }
}

function findHandler(method, rest) {
  for (const area of areas) {
    const handler = area.routes?.[`${method} ${rest}`]
    if (handler) return { handler, params: [] }
    for (const [m, pattern, patternHandler] of area.patterns ?? []) {
      const match = m === method && pattern.exec(rest)
      if (match) return { handler: patternHandler, params: match.slice(1) }
    }
  }
  return null
}

/** A handler for any request under /api/admin/, else null. */
export function adminRoute(state, method, path) {
  if (!path.startsWith(PREFIX)) return null
  const rest = path.slice(PREFIX.length)
  return (context) => {
    const account = accountOfToken(state, context.req.headers.authorization)
    if (!account) return [401, { detail: 'Учётные данные не были предоставлены.' }]
    if (!state.users[account]?.is_staff) return [403, { detail: 'У вас недостаточно прав для выполнения данного действия.' }]
    const fixed = state.admin.replies[replyKey(method, rest)]
    if (fixed) return [fixed.status, fixed.body]
    const list = method === 'GET' ? state.admin.rows[rest] : undefined
    if (list) return [200, listPage(list.rows, context.url.searchParams, { bare: list.bare })]
    const found = findHandler(method, rest)
    if (!found) return [404, { detail: 'Not found.' }]
    return found.handler({ ...context, admin: state.admin, params: found.params })
  }
}
