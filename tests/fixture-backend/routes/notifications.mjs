// Notifications API (inbox, read marks, device records, the channels and
// preferences of the settings panel) and the test controls of the
// notifications socket: refuse or reject connections, close them with a
// code, drop them, and a log of every connection with its times.
import { accountOfToken } from '../auth.mjs'
import { first, table } from './table.mjs'

export function resetNotifications(state) {
  state.notifications = {
    inbox: Array.from({ length: 3 }, (_, i) => ({
      id: i + 1, title: `Уведомление ${i + 1}`, body: '', type_code: 'friend_request_new', type_title: '', data: {},
      is_read: i > 0, created_at: `2026-01-0${i + 1}T10:00:00Z`,
    })),
    devices: [],
    // Channels as the settings reply gives them; without push_pwa of its own
    // it follows the account's "web" devices.
    channels: { in_app: { connected: true }, email: { connected: false }, telegram: { connected: false } },
    preferences: defaultPreferences(),
    // How the preferences save answers: 'store' (the stored list), 'change'
    // (the stored list with `change` {code, field, value} applied first), 'reject' (400 with `errors`).
    save: { mode: 'store' },
    // A hostile inbox: every read answers this many rows, whatever it asked for.
    flood: 0,
  }
  // Socket controls: rejectNext drops that many handshakes before they open;
  // refusedTokens are answered with 4401; log holds one entry per attempt.
  state.ws = { rejectNext: 0, refusedTokens: new Set(), log: [] }
}

const unauthorized = [401, { detail: 'Учетные данные не были предоставлены.' }]

const CHANNELS = ['in_app', 'push_pwa', 'push_android', 'push_desktop', 'email', 'telegram']

function defaultPreferences() {
  const type = (code, title, extra = {}) => ({
    code, title, description: `Описание: ${title}`, category: 'general', priority: 'normal', allow_user_disable: true,
    in_app: true, push_pwa: false, push_android: false, push_desktop: false, email: false, telegram: false, digest_mode: 'instant', ...extra,
  })
  return [
    type('friend_request_new', 'Заявки в друзья'),
    type('chat_unread_reminder', 'Непрочитанные сообщения', { allow_user_disable: false }),
    type('marketing_news', 'Новости Хаба', { digest_mode: 'weekly' }),
  ]
}

function settingsOf(state, account) {
  const { channels, preferences } = state.notifications
  const web = state.notifications.devices.filter(d => d.account === account && d.provider === 'web').length
  return { channels: { push_pwa: { connected: web > 0, device_count: web }, ...channels }, preferences }
}

// The save: each item's channels and frequency onto the stored type of its code.
function savePreferences(state, body) {
  const { save } = state.notifications
  if (save.mode === 'reject') return [400, save.errors === undefined ? { detail: 'rejected' } : { errors: save.errors }]
  if (!Array.isArray(body)) return [400, { detail: 'a list is expected' }]
  // By code, once: a list of tens of thousands of types is saved whole.
  const byCode = new Map()
  for (const p of state.notifications.preferences) if (!byCode.has(p.code)) byCode.set(p.code, p)
  for (const item of body) {
    const stored = byCode.get(item?.code)
    if (!stored) continue
    for (const channel of CHANNELS) if (typeof item[channel] === 'boolean') stored[channel] = item[channel]
    if (typeof item.digest_mode === 'string') stored.digest_mode = item.digest_mode
  }
  if (save.mode === 'change') {
    const stored = state.notifications.preferences.find(p => p.code === save.change?.code)
    if (stored) stored[save.change.field] = save.change.value
  }
  return [200, state.notifications.preferences]
}

export function notificationsRoutes(state) {
  resetNotifications(state)
  const who = req => accountOfToken(state, req.headers.authorization)
  let floodReply = null
  const flooded = (url) => {
    const rows = state.notifications.flood
    if (floodReply?.rows !== rows) {
      const results = Array.from({ length: rows }, (_, i) => ({
        id: i + 1, title: `Уведомление ${i + 1}`, body: '', type_code: 'marketing_news', type_title: '', data: {},
        is_read: false, created_at: '2026-01-01T10:00:00Z',
      }))
      floodReply = { rows, text: JSON.stringify(results) }
    }
    const number = Number(url.searchParams.get('page') ?? 1)
    return [200, Buffer.from(`{"count":${rows},"page":${number},"page_size":${rows},"results":${floodReply.text}}`),
      { 'Content-Type': 'application/json' }]
  }
  const page = (url) => {
    const unread = url.searchParams.get('unread') === '1'
    const number = Number(url.searchParams.get('page') ?? 1)
    const size = Number(url.searchParams.get('page_size') ?? 20)
    const items = state.notifications.inbox.filter(n => !unread || !n.is_read)
    return { count: items.length, results: items.slice((number - 1) * size, number * size), page: number, page_size: size }
  }
  return {
    'GET /api/notifications/inbox/': ({ req, url }) => {
      if (!who(req)) return unauthorized
      return state.notifications.flood > 0 ? flooded(url) : [200, page(url)]
    },
    'POST /api/notifications/inbox/read-all/': ({ req }) => {
      if (!who(req)) return unauthorized
      const unread = state.notifications.inbox.filter(n => !n.is_read)
      for (const n of unread) n.is_read = true
      return [200, { updated: unread.length }]
    },
    'POST /api/notifications/devices/register/': ({ req, body }) => {
      const account = who(req)
      if (!account) return unauthorized
      state.notifications.devices.push({ account, ...body })
      return [200, { ok: true }]
    },
    'POST /api/notifications/devices/unregister/': ({ req, body }) => {
      const account = who(req)
      if (!account) return unauthorized
      state.notifications.devices = state.notifications.devices
        .filter(d => !(d.account === account && d.provider === body?.provider && d.token === body?.token))
      return [200, { ok: true }]
    },
    'GET /api/notifications/settings/': ({ req }) => {
      const account = who(req)
      return account ? [200, settingsOf(state, account)] : unauthorized
    },
    'PATCH /api/notifications/preferences/': ({ req, body }) => (who(req) ? savePreferences(state, body) : unauthorized),
    'POST /__control/inbox': ({ body }) => { state.notifications.inbox = body ?? []; return [200, { ok: true }] },
    // {rows}: from now on every inbox read answers that many rows.
    'POST /__control/inbox-flood': ({ body }) => { state.notifications.flood = Number(body?.rows ?? 0); return [200, { ok: true }] },
    // {frame, times}: the frame sent that many times to every open socket at once.
    'POST /__control/push-burst': ({ body }) => {
      const text = JSON.stringify(body?.frame)
      for (const ws of state.sockets) for (let i = 0; i < Number(body?.times ?? 1); i++) ws.send(text)
      return [200, { sent: state.sockets.size }]
    },
    // {channels?, preferences?}: what the settings reply holds from now on.
    'POST /__control/notification-settings': ({ body }) => {
      if (body?.channels) state.notifications.channels = body.channels
      if (body?.preferences) state.notifications.preferences = body.preferences
      return [200, { ok: true }]
    },
    // {mode, change?, errors?}: how the next saves answer.
    'POST /__control/preferences-save': ({ body }) => { state.notifications.save = { mode: 'store', ...body }; return [200, { ok: true }] },
    'POST /__control/ws-reject': ({ body }) => { state.ws.rejectNext = Number(body?.times ?? 1); return [200, { ok: true }] },
    'POST /__control/ws-refuse': ({ body }) => { state.ws.refusedTokens.add(body?.token); return [200, { ok: true }] },
    'POST /__control/ws-close': ({ body }) => {
      for (const ws of state.sockets) ws.close(body?.code ?? 1000, body?.reason ?? '')
      return [200, { closed: state.sockets.size }]
    },
    'POST /__control/ws-drop': () => {
      const dropped = state.sockets.size
      for (const ws of state.sockets) ws.terminate()
      return [200, { dropped }]
    },
    'GET /__control/ws-log': () => [200, { open: state.sockets.size, log: state.ws.log }],
  }
}

// Item routes with the id in the path.
export function notificationItemRoute(state, method, path) {
  const m = /^\/api\/notifications\/inbox\/([^/]+)\/read\/$/.exec(path)
  if (method !== 'POST' || !m) return null
  return ({ req }) => {
    if (!accountOfToken(state, req.headers.authorization)) return unauthorized
    const item = state.notifications.inbox.find(n => String(n.id) === decodeURIComponent(m[1]))
    if (!item) return [404, { detail: 'Not found.' }]
    item.is_read = true
    return [200, { ok: true }]
  }
}

// Decides about one socket upgrade before it opens: 'reject' (the handshake
// is cut, the client sees an abnormal close), 'refuse' (4401) or 'open'.
export function admitSocket(state, token, tokenKnown) {
  const entry = { at: Date.now(), token, outcome: 'open', closedAt: null, code: null, reason: null }
  state.ws.log.push(entry)
  if (state.ws.rejectNext > 0) {
    state.ws.rejectNext -= 1
    entry.outcome = 'reject'
  } else if (!tokenKnown || state.ws.refusedTokens.has(token)) {
    entry.outcome = 'refuse'
  }
  return entry
}

export const routes = state => first(table(notificationsRoutes(state)), (method, path) => notificationItemRoute(state, method, path))
export const reset = resetNotifications
