// The fixture backend of the web client's tests: a small stand-in for the
// service's API on loopback. REST under /api/ (account, notifications, the
// chat service's friends, requests, blocks, threads and messages), the
// notifications socket under /ws/notifications/, the chat socket under /ws/chat/, the sign-on provider's page under /__sso/, and control
// endpoints under /__control/ with which a test sets delays, failures, pushed
// frames, account records, chat lists and the build id. Run it alone with `npm run fixture` (a local demo).
import { createServer } from 'node:http'
import { randomUUID } from 'node:crypto'
import { WebSocketServer } from 'ws'
import { accountOfToken } from './auth.mjs'
import { admitSocket } from './routes/notifications.mjs'
import { closeChatSockets, upgradeChatSocket } from './routes/chatSocket.mjs'
import { routeModules } from './routes/index.mjs'
import { resetAdmin } from './routes/admin/index.mjs'
import { first, table } from './routes/table.mjs'

// Pages of the client call from these origins: the desktop window's own and loopback.
const allowedOrigin = origin => origin === 'norvalis://hub.localhost'
  || /^http:\/\/(127\.0\.0\.1|localhost)(:\d+)?$/.test(origin ?? '')

const defaultUsers = () => ({
  regular: { id: 1, user_id: 1, nickname: 'player', name: 'Игрок', is_staff: false, nightmode: false, is_public: true, subscription_info: null, user_configs: {} },
  staff: { id: 2, user_id: 2, nickname: 'moderator', name: 'Модератор', is_staff: true, nightmode: false, is_public: true, subscription_info: null, user_configs: {} },
})

export function createState() {
  return {
    requests: [], // {method, path, query, headers, body, at (ms)}
    delays: [], // {method?, path, query?, requestBody?, ms, times?} or {…, hold: true} until /__control/release
    failures: [], // {method?, path, query?, requestBody?, status, body, times}
    holes: [], // {method?, path?, prefix?, deep?}: replies whose lists come with every second record null
    down: null, // {status, body}: every request of the API fails so until /__control/up
    buildId: null, // overrides /_nuxt/builds/latest.json of the static server when set
    tokens: { regular: `regular-${randomUUID()}`, staff: `staff-${randomUUID()}` },
    users: defaultUsers(),
    codes: new Map(), // code -> {state, account}
    sockets: new Set(),
  }
}

// `query`: a text the request's raw query string must contain ("search=ivan");
// `requestBody`: members the request's JSON body must hold ({game_id: 1}).
const bodyHolds = (expected, body) => !expected || (body !== null && typeof body === 'object'
  && Object.entries(expected).every(([key, value]) => JSON.stringify(body[key]) === JSON.stringify(value)))
const matches = (rule, method, path, search = '', body = undefined) => (!rule.method || rule.method === method) && rule.path === path
  && (!rule.query || search.includes(rule.query)) && bodyHolds(rule.requestBody, body)

const isRecord = value => value !== null && typeof value === 'object' && !Array.isArray(value) && !Buffer.isBuffer(value)
const holed = list => (list.some(isRecord) ? list.map((member, i) => (i % 2 ? null : member)) : list)

// The reply's own list or the lists among its members; with `deep` every list within.
function withHoles(value, deep, depth = 0) {
  const inner = member => (deep || depth === 0 ? withHoles(member, deep, depth + 1) : member)
  if (Array.isArray(value)) return holed(value).map(member => (deep ? inner(member) : member))
  if (!isRecord(value) || (!deep && depth > 0)) return value
  return Object.fromEntries(Object.entries(value).map(([key, member]) => [key, inner(member)]))
}

const holeFor = (state, method, path) => state.holes.find(h => (!h.method || h.method === method)
  && (h.path === undefined || h.path === path) && (h.prefix === undefined || path.startsWith(h.prefix)))

function send(res, status, body, headers = {}) {
  // A Buffer goes out as it is, under the content type the handler gives.
  if (Buffer.isBuffer(body)) {
    res.writeHead(status, headers)
    return res.end(body)
  }
  const text = typeof body === 'string' ? body : JSON.stringify(body)
  res.writeHead(status, { 'Content-Type': typeof body === 'string' ? 'text/html; charset=utf-8' : 'application/json', ...headers })
  res.end(text)
}

// A multipart form as its parts in order: {name, filename, type, data (Buffer)}.
function parseMultipart(buffer, boundary) {
  const parts = []
  const marker = Buffer.from(`--${boundary}`)
  let at = buffer.indexOf(marker)
  while (at >= 0) {
    const start = at + marker.length
    if (buffer.subarray(start, start + 2).toString() === '--') break
    const next = buffer.indexOf(marker, start)
    if (next < 0) break
    const part = buffer.subarray(start + 2, next - 2) // after CRLF, before CRLF
    const split = part.indexOf('\r\n\r\n')
    const head = part.subarray(0, split).toString('utf8')
    const disposition = /content-disposition:[^\r\n]*/i.exec(head)?.[0] ?? ''
    parts.push({
      name: /\bname="([^"]*)"/.exec(disposition)?.[1] ?? '',
      filename: /\bfilename="([^"]*)"/.exec(disposition)?.[1] ?? null,
      type: /content-type:\s*([^\r\n]*)/i.exec(head)?.[1] ?? null,
      data: part.subarray(split + 4),
    })
    at = next
  }
  return parts
}

async function readBody(req) {
  const chunks = []
  for await (const chunk of req) chunks.push(chunk)
  const buffer = Buffer.concat(chunks)
  const boundary = /^multipart\/form-data;.*boundary=("?)([^";]+)\1/i.exec(req.headers['content-type'] ?? '')?.[2]
  if (boundary) return { multipart: parseMultipart(buffer, boundary) }
  const text = buffer.toString('utf8')
  if (!text) return undefined
  try { return JSON.parse(text) } catch { return text }
}

const ADS_LOADER = `window.__adsLoaderRuns = (window.__adsLoaderRuns || 0) + 1;
window.Ya = { Context: { AdvManager: { render: function (o) {
  var el = document.getElementById(o.renderTo);
  if (el) { var m = document.createElement('span'); m.setAttribute('data-testid', 'ads-rendered'); m.textContent = 'ad ' + o.blockId; el.appendChild(m); }
} } } };
var queue = window.yaContextCb || [];
while (queue.length) queue.shift()();`

function controlRoutes(state) {
  return {
    'POST /__control/reset': () => {
      state.requests.length = 0
      for (const delay of state.delays) delay.release?.()
      state.delays.length = 0
      state.failures.length = 0
      state.holes.length = 0
      state.down = null
      state.buildId = null
      state.codes.clear()
      for (const module of routeModules) module.reset?.(state)
      state.users = defaultUsers()
      return [200, { ok: true }]
    },
    // Replaces members of one account's record: {account: "regular", user: {...}}.
    'POST /__control/user': ({ body }) => {
      Object.assign(state.users[body?.account ?? 'regular'], body?.user ?? {})
      return [200, { ok: true }]
    },
    'GET /__control/requests': () => [200, state.requests],
    'POST /__control/delay': ({ body }) => {
      const delay = { ...body }
      // A held answer waits for the test, however slow the machine is.
      if (delay.hold) delay.released = new Promise((resolve) => { delay.release = resolve })
      state.delays.push(delay)
      return [200, { ok: true }]
    },
    // Lets the held answers of a path go (of one method, when the body names
    // one), and stops holding it.
    'POST /__control/release': ({ body }) => {
      const held = state.delays.filter(d => d.hold && d.path === body?.path && (!body?.method || d.method === body.method))
      for (const delay of held) {
        delay.release()
        state.delays.splice(state.delays.indexOf(delay), 1)
      }
      return [200, { released: held.length }]
    },
    'POST /__control/fail': ({ body }) => { state.failures.push({ times: Infinity, ...body }); return [200, { ok: true }] },
    // Replies of a path (or of every path under `prefix`) as a backend mid-deploy
    // sends them: every second record of their lists null. `deep` reaches the
    // lists inside records as well.
    'POST /__control/holes': ({ body }) => { state.holes.push({ ...body }); return [200, { ok: true }] },
    // The whole backend out of reach ({status: 0}, the default: every
    // connection dropped) or failing ({status: 503, body}) until /__control/up.
    'POST /__control/down': ({ body }) => { state.down = { status: 0, ...body }; return [200, { ok: true }] },
    'POST /__control/up': () => { state.down = null; return [200, { ok: true }] },
    'POST /__control/build-id': ({ body }) => { state.buildId = body?.id ?? null; return [200, { ok: true }] },
    'POST /__control/push': ({ body }) => {
      for (const ws of state.sockets) ws.send(typeof body === 'string' ? body : JSON.stringify(body))
      return [200, { sent: state.sockets.size }]
    },
    'GET /__control/tokens': () => [200, state.tokens],
    // Stand-in for the analytics counter's tag script: counts its runs in the page.
    'GET /__analytics/tag.js': () => [200, 'window.__analyticsTagRuns = (window.__analyticsTagRuns || 0) + 1', { 'Content-Type': 'text/javascript' }],
    // Stand-in for the advertising network's loader: works through the render
    // queue with a render call that writes a marker into the block's element.
    'GET /__ads/context.js': () => [200, ADS_LOADER, { 'Content-Type': 'text/javascript' }],
  }
}

export async function startFixture({ port = 0, host = '127.0.0.1' } = {}) {
  const state = createState()
  resetAdmin(state)
  const server = createServer()
  let origin = ''
  const context = { origin: () => origin }
  const resolve = first(table(controlRoutes(state)), ...routeModules.map(module => module.routes(state, context)))

  server.on('request', async (req, res) => {
    const url = new URL(req.url, 'http://fixture')
    const cors = {}
    if (allowedOrigin(req.headers.origin)) {
      cors['Access-Control-Allow-Origin'] = req.headers.origin
      cors['Access-Control-Allow-Credentials'] = 'true'
      cors.Vary = 'Origin'
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        ...cors,
        'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
        'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] ?? 'Authorization, Content-Type',
        'Access-Control-Max-Age': '600',
      })
      return res.end()
    }
    const body = await readBody(req)
    const path = url.pathname
    if (!path.startsWith('/__control/')) {
      state.requests.push({ method: req.method, path, query: url.search, headers: { ...req.headers }, body, at: Date.now() })
    }
    const delay = state.delays.find(d => matches(d, req.method, path, url.search, body) && (d.times ?? Infinity) > 0)
    if (delay) {
      if (delay.times !== undefined) delay.times -= 1
      await (delay.hold ? delay.released : new Promise(resolve => setTimeout(resolve, delay.ms)))
    }
    const failure = state.down && !path.startsWith('/__control/')
      ? state.down
      : state.failures.find(f => matches(f, req.method, path, url.search, body) && f.times > 0)
    if (failure) {
      if (failure !== state.down) failure.times -= 1
      if (failure.status === 0) { req.socket.destroy(); return }
      return send(res, failure.status, failure.body ?? { detail: 'fixture failure' }, cors)
    }
    const handler = resolve(req.method, path)
    if (!handler) return send(res, 404, { detail: 'Not found.' }, cors)
    const [status, reply, headers] = await handler({ req, url, body, state })
    const hole = status < 300 ? holeFor(state, req.method, path) : undefined
    send(res, status, hole ? withHoles(reply, hole.deep === true) : reply, { ...cors, ...headers })
  })

  // Notifications socket: the access token in the query; a refused one closes with 4401.
  const wss = new WebSocketServer({ noServer: true })
  server.on('upgrade', (req, socket, head) => {
    const url = new URL(req.url, 'http://fixture')
    if (url.pathname === '/ws/chat/') return upgradeChatSocket(state, wss, req, socket, head)
    if (url.pathname !== '/ws/notifications/') return socket.destroy()
    state.requests.push({ method: 'WS', path: url.pathname, query: url.search, headers: { ...req.headers } })
    const token = url.searchParams.get('token')
    const entry = admitSocket(state, token, !!accountOfToken(state, `Bearer ${token}`))
    if (entry.outcome === 'reject') return socket.destroy()
    wss.handleUpgrade(req, socket, head, (ws) => {
      ws.on('close', (code, reason) => {
        state.sockets.delete(ws)
        Object.assign(entry, { closedAt: Date.now(), code, reason: reason.toString() })
      })
      if (entry.outcome === 'refuse') return ws.close(4401, 'unauthorized')
      state.sockets.add(ws)
    })
  })

  await new Promise(resolve => server.listen(port, host, resolve))
  origin = `http://${host}:${server.address().port}`
  return {
    url: origin,
    state,
    // POST /__control/<path> with a JSON body, as a test outside this process would.
    async control(path, body = {}) {
      const r = await fetch(`${origin}/__control/${path}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) })
      return r.json()
    },
    close: () => new Promise((resolve) => {
      for (const ws of state.sockets) ws.terminate()
      closeChatSockets(state)
      wss.close()
      server.closeAllConnections?.()
      server.close(() => resolve())
    }),
  }
}

if (process.argv[1] && import.meta.url === new URL(`file://${process.argv[1]}`).href) {
  const port = Number(process.env.FIXTURE_PORT ?? 8765)
  const fixture = await startFixture({ port })
  console.log(`fixture backend on ${fixture.url}`)
  console.log(`tokens: ${JSON.stringify(fixture.state.tokens)}`)
}
