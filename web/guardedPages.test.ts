// @vitest-environment node
// Every page whose row asks for a session or for staff is guarded where the
// router serves it, whichever area's folder holds its file: the guard runs on
// every route and turns away whom the row keeps out; on every other page but
// the sign-in page it does nothing, not even a session check.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { readdirSync, readFileSync } from 'node:fs'
import { PAGE_TABLE } from './routeFacts'
import { LAYERS, pageRoutes } from './pageRoutes.mjs'
import { type PageRow } from './core/utils/pageRegistry'
import { signIn, stubBackend, type StubBackend } from './core/testing'

type Guard = (to: unknown) => Promise<unknown>

// Loads the guard over a registry holding these rows only.
async function guardOver(rows: readonly PageRow[]): Promise<Guard> {
  vi.resetModules()
  vi.stubGlobal('defineNuxtRouteMiddleware', (guard: Guard) => guard)
  const { registerPages } = await import('./core/utils/pageRegistry')
  registerPages(rows)
  // Called with the one argument it reads.
  return (await import('./core/middleware/checkauth.global')).default as unknown as Guard
}

// What the router hands the guard for a page file's address ("/games/[id]"):
// the page's own record, under Nuxt's name for its path, and an address of
// it with every parameter filled.
function routeTo(address: string) {
  const fullPath = address.replace(/\[(\.\.\.)?\w+\]/g, '7')
  const recordPath = address.replace(/\[\.\.\.(\w+)\]/g, ':$1(.*)*').replace(/\[(\w+)\]/g, ':$1()')
  return { fullPath, path: fullPath, name: undefined, query: {}, matched: [{ path: recordPath }] }
}

const covers = (row: PageRow, address: string) => (row.path.endsWith('/**')
  ? address === row.path.slice(0, -3) || address.startsWith(row.path.slice(0, -2))
  : address === row.path)

const served = pageRoutes()
const guardedRows = PAGE_TABLE.filter(row => row.private || row.staff)
const guardedPages = served.filter(address => guardedRows.some(row => covers(row, address)))
const openPages = served.filter(address => !guardedPages.includes(address) && address !== '/account/auth')

const signInFor = (address: string) => `/account/auth?returnUrl=${encodeURIComponent(routeTo(address).fullPath)}`

let backend: StubBackend
let navigateTo: ReturnType<typeof vi.fn>
beforeEach(() => {
  backend = stubBackend()
  navigateTo = vi.fn((to: string) => ({ navigatedTo: to }))
  vi.stubGlobal('navigateTo', navigateTo)
})
afterEach(() => vi.unstubAllGlobals())

describe('the page tables\' guarded rows', () => {
  let guard: Guard
  beforeAll(async () => { guard = await guardOver(PAGE_TABLE) })

  it.each(guardedRows.map(row => [row.path, row] as const))('%s names pages the router serves', (_path, row) => {
    expect(served.filter(address => covers(row, address))).not.toEqual([])
  })

  it('is kept by a guard that runs on every route, so no page file can leave it out', () => {
    expect(readdirSync(new URL('./core/middleware/', import.meta.url))).toContain('checkauth.global.ts')
    const naming = LAYERS.flatMap(layer => readdirSync(new URL(`./${layer}/pages/`, import.meta.url), { recursive: true })
      .map(String).filter(file => file.endsWith('.vue')
        && /middleware:/.test(readFileSync(new URL(`./${layer}/pages/${file}`, import.meta.url), 'utf8'))))
    expect(naming).toEqual([])
  })

  it.each(guardedPages)('%s sends a visitor without a session to sign in, unasked', async (address) => {
    expect(await guard(routeTo(address))).toEqual({ navigatedTo: signInFor(address) })
    expect(backend.requests).toEqual([])
  })

  const staffPages = served.filter(address => PAGE_TABLE.some(row => row.staff && covers(row, address)))
  it.each(staffPages)('%s sends an account that is not staff to its dashboard, and lets staff in', async (address) => {
    signIn()
    backend.reply(200, { nickname: 'p', is_staff: false })
    expect(await guard(routeTo(address))).toEqual({ navigatedTo: '/user/dashboard' })
    backend.reply(200, { nickname: 'p', is_staff: true })
    navigateTo.mockClear()
    expect(await guard(routeTo(address))).toBeUndefined()
    expect(navigateTo).not.toHaveBeenCalled()
  })

  it.each(openPages)('%s is left alone, the session unchecked', async (address) => {
    signIn()
    expect(await guard(routeTo(address))).toBeUndefined()
    expect(backend.requests).toEqual([])
    expect(navigateTo).not.toHaveBeenCalled()
  })
})

describe('a row outside /user', () => {
  const rows: PageRow[] = [
    { path: '/games/[id]/notes', private: true },
    { path: '/vault/**', staff: true },
  ]

  it.each([['/games/[id]/notes'], ['/vault'], ['/vault/[id]']])('%s is guarded for a visitor without a session', async (address) => {
    const guard = await guardOver(rows)
    expect(await guard(routeTo(address))).toEqual({ navigatedTo: signInFor(address) })
  })

  it('a staff row without a private fact still keeps other accounts out', async () => {
    const guard = await guardOver(rows)
    signIn()
    backend.reply(200, { nickname: 'p', is_staff: false })
    expect(await guard(routeTo('/vault/[id]'))).toEqual({ navigatedTo: '/user/dashboard' })
  })
})

// Only the backend's refusal ends a session: a check that meets no answer or
// a failing server lets the page open with the token kept, and the page's own
// reads say what they meet.
describe('a check the backend cannot answer', () => {
  const rows: PageRow[] = [
    { path: '/user/**', private: true },
    { path: '/user/admin/**', staff: true },
  ]
  const signInRoute = (returnUrl?: string) => ({
    fullPath: '/account/auth', path: '/account/auth', name: 'account-auth', query: returnUrl ? { returnUrl } : {}, matched: [{ path: '/account/auth' }],
  })
  const failures: [string, (b: StubBackend) => void][] = [
    ['no answer', b => b.drop()],
    ['a 500', b => b.replyOnce(500, { detail: 'down' })],
    ['a 502 without JSON', b => b.replyTextOnce(502, 'Bad Gateway')],
  ]

  it.each(failures)('%s: a private page opens, the session kept', async (_name, fail) => {
    const guard = await guardOver(rows)
    signIn('tok-kept', { nickname: 'p', is_staff: false, user_configs: {} })
    fail(backend)
    expect(await guard(routeTo('/user/library'))).toBeUndefined()
    expect(navigateTo).not.toHaveBeenCalled()
    const { useAuthStore } = await import('./core/stores/auth')
    const { useUserStore } = await import('./core/stores/user')
    expect(useAuthStore().accessToken).toBe('tok-kept')
    expect(useUserStore().user).toMatchObject({ nickname: 'p' })
  })

  it.each(failures)('%s: staff as the last record said; the sign-in page leads on as for a session', async (_name, fail) => {
    const guard = await guardOver(rows)
    signIn('tok-kept', { nickname: 'm', is_staff: true, user_configs: {} })
    fail(backend)
    expect(await guard(routeTo('/user/admin/users'))).toBeUndefined()
    signIn('tok-kept', { nickname: 'p', is_staff: false, user_configs: {} })
    fail(backend)
    expect(await guard(routeTo('/user/admin/users'))).toEqual({ navigatedTo: '/user/dashboard' })
    fail(backend)
    expect(await guard(signInRoute('/user/library'))).toEqual({ navigatedTo: '/user/library' })
  })

  it('a 401 still ends the session and shows the sign-in page', async () => {
    const guard = await guardOver(rows)
    signIn('tok-refused')
    backend.replyOnce(401, { detail: 'Invalid token.' })
    expect(await guard(routeTo('/user/library'))).toEqual({ navigatedTo: signInFor('/user/library') })
    const { useAuthStore } = await import('./core/stores/auth')
    expect(useAuthStore().accessToken).toBeNull()
  })
})
