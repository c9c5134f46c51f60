// Waits API: who waits for which sibling project. Signed-in players are told
// apart by their token, everyone else (staff included, whose waits count as
// anonymous) by a visitor cookie that the first call of a browser sets. A test presets the
// map with POST /__control/waits {<slug>: {count, mine: [account, ...]}}.
import { randomUUID } from 'node:crypto'
import { accountOfToken } from '../auth.mjs'

const COOKIE = 'nrvls_visitor'
const SLUG = /^\/api\/ecosystem\/waits\/([a-z0-9-]+)\/$/

export function resetWaits(state) {
  state.waits = new Map() // slug -> {others: number, voters: Set<string>}
}

function visitorOf(req) {
  const m = new RegExp(`(?:^|;\\s*)${COOKIE}=([^;]+)`).exec(req.headers.cookie ?? '')
  return m?.[1] ?? null
}

// The caller's identity, and the cookie to set when the browser has none yet.
function identify(state, req) {
  const known = visitorOf(req)
  const visitor = known ?? randomUUID()
  const headers = known ? {} : { 'Set-Cookie': `${COOKIE}=${visitor}; Path=/; HttpOnly; SameSite=Lax` }
  const account = accountOfToken(state, req.headers.authorization)
  if (account && !state.users[account]?.is_staff) return { voter: `user:${account}`, headers }
  return { voter: `visitor:${visitor}`, headers }
}

const entry = (state, slug) => {
  if (!state.waits.has(slug)) state.waits.set(slug, { others: 0, voters: new Set() })
  return state.waits.get(slug)
}

const view = (wait, voter) => ({ mine: wait.voters.has(voter), count: wait.others + wait.voters.size })

export function waitsRoutes(state) {
  resetWaits(state)
  return {
    'GET /api/ecosystem/waits/': ({ req }) => {
      const { voter, headers } = identify(state, req)
      const map = Object.fromEntries([...state.waits].map(([slug, wait]) => [slug, view(wait, voter)]))
      return [200, map, headers]
    },
    'POST /__control/waits': ({ body }) => {
      for (const [slug, { count = 0, mine = [] } = {}] of Object.entries(body ?? {})) {
        const voters = new Set(mine.map(account => `user:${account}`))
        state.waits.set(slug, { others: Math.max(0, count - voters.size), voters })
      }
      return [200, { ok: true }]
    },
  }
}

// POST and DELETE /api/ecosystem/waits/<slug>/
export function waitsItemRoute(state, method, path) {
  const m = SLUG.exec(path)
  if (!m || (method !== 'POST' && method !== 'DELETE')) return null
  return ({ req }) => {
    const { voter, headers } = identify(state, req)
    const wait = entry(state, m[1])
    if (method === 'POST') wait.voters.add(voter)
    else wait.voters.delete(voter)
    return [200, view(wait, voter), headers]
  }
}
