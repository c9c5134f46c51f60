// Single sign-on: `login/` names the provider's page on this fixture; that page
// sends the browser back to the client's /auth/callback with a code and state,
// which `callback/` exchanges for a token.
import { randomUUID } from 'node:crypto'
import { table } from './table.mjs'

const escapeHtml = s => String(s).replace(/[&<>"']/g, c => `&#${c.charCodeAt(0)};`)

export function ssoRoutes(state, origin) {
  const pending = new Map() // state -> the client origin to return to
  return {
    'GET /api/auth/sso/login/': ({ req }) => {
      const sso = randomUUID()
      const client = req.headers.origin && req.headers.origin !== 'null' ? req.headers.origin : 'http://127.0.0.1'
      pending.set(sso, client)
      return [200, { authorize_url: `${origin()}/__sso/authorize?state=${sso}` }]
    },
    'GET /__sso/authorize': ({ url }) => {
      const sso = url.searchParams.get('state') ?? ''
      const client = pending.get(sso)
      if (!client) return [400, '<!doctype html><p>Неизвестный запрос входа</p>']
      const link = (account, label) => {
        const code = randomUUID()
        state.codes.set(code, { state: sso, account })
        const href = `${client}/auth/callback?code=${encodeURIComponent(code)}&state=${encodeURIComponent(sso)}`
        return `<p><a id="sign-in-${account}" href="${escapeHtml(href)}">${label}</a></p>`
      }
      return [200, `<!doctype html><html lang="ru"><head><meta charset="utf-8"><title>Вход в Норвалис</title></head><body><h1>Вход в Норвалис</h1>${link('regular', 'Войти как игрок')}${link('staff', 'Войти как модератор')}</body></html>`]
    },
    'POST /api/auth/sso/callback/': ({ body }) => {
      const entry = state.codes.get(body?.code)
      if (!entry || entry.state !== body?.state) return [400, { detail: 'Bad code' }]
      state.codes.delete(body.code)
      return [200, { access_token: state.tokens[entry.account] }]
    },
  }
}

export const routes = (state, { origin }) => table(ssoRoutes(state, origin))
