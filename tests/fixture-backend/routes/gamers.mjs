// Game histories and public gamer records. The account API's
// my-game-history/ answers the signed-in account's pages for the switch's
// setting (is_advanced); it starts with one empty page. The gamer API
// answers /api/gamers/<nickname> and /api/gamer/<nickname>/my-game-history/
// from records a test sets; an unknown nickname is 404.
//   POST /__control/my-game-history {account?, advanced?, pages: [[events], ...]}
//   POST /__control/gamers {records: {nickname: record}, history: {nickname: {false: [...], true: [...]}}}
import { accountOfToken } from '../auth.mjs'
import { first, table } from './table.mjs'

export function resetGamers(state) {
  state.myHistory = {}
  state.gamers = { records: {}, history: {} }
}

const historyKey = (account, advanced) => `${account}:${advanced === true || advanced === 'true'}`

function ownHistory(state) {
  return ({ req, url }) => {
    const account = accountOfToken(state, req.headers.authorization)
    if (!account) return [401, { detail: 'Учетные данные не были предоставлены.' }]
    const pages = state.myHistory[historyKey(account, url.searchParams.get('is_advanced'))] ?? [[]]
    const page = Number(url.searchParams.get('page') ?? 1)
    if (!Number.isInteger(page) || page < 1 || page > pages.length) return [404, { detail: 'Неверная страница.' }]
    return [200, { results: pages[page - 1], page, total_pages: pages.length }]
  }
}

// The nickname is one encoded segment of the path.
function gamerRoute(state, method, path) {
  if (method !== 'GET') return null
  const record = /^\/api\/gamers\/([^/]+)$/.exec(path)
  if (record) {
    const found = state.gamers.records[decodeURIComponent(record[1])]
    return () => (found ? [200, { data: found }] : [404, { detail: 'Игрок не найден.' }])
  }
  const history = /^\/api\/gamer\/([^/]+)\/my-game-history\/$/.exec(path)
  if (history) {
    return ({ url }) => {
      const nickname = decodeURIComponent(history[1])
      if (!state.gamers.records[nickname]) return [404, { detail: 'Игрок не найден.' }]
      const advanced = url.searchParams.get('is_advanced') === 'true'
      return [200, { results: state.gamers.history[nickname]?.[advanced] ?? [] }]
    }
  }
  return null
}

export function gamerRoutes(state) {
  resetGamers(state)
  return {
    'GET /api/account/my-game-history/': ownHistory(state),
    'POST /__control/my-game-history': ({ body }) => {
      state.myHistory[historyKey(body?.account ?? 'regular', body?.advanced ?? false)] = body?.pages ?? [[]]
      return [200, { ok: true }]
    },
    'POST /__control/gamers': ({ body }) => {
      Object.assign(state.gamers.records, body?.records ?? {})
      Object.assign(state.gamers.history, body?.history ?? {})
      return [200, { ok: true }]
    },
  }
}

export const routes = state => first(table(gamerRoutes(state)), (method, path) => gamerRoute(state, method, path))
export const reset = resetGamers
