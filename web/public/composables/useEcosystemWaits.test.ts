import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { signIn, stubBackend, type StubBackend } from '#core/testing'
import { useEcosystemWaits } from './useEcosystemWaits'
import { ECOSYSTEM_PROJECTS } from '../utils/ecosystem'

const arena = ECOSYSTEM_PROJECTS.find(p => p.slug === 'arena')!
const skaz = ECOSYSTEM_PROJECTS.find(p => p.slug === 'skaz')!
const invitation = ECOSYSTEM_PROJECTS.at(-1)!

let backend: StubBackend
beforeEach(() => { backend = stubBackend() })
afterEach(() => { vi.unstubAllGlobals() })

// A reply the test releases when it chooses.
function held() {
  let release!: (reply: { status: number, body?: unknown }) => void
  const promise = new Promise<{ status: number, body?: unknown }>((resolve) => { release = resolve })
  return { promise, release }
}

describe('waits', () => {
  it('every call sends the credentials and JSON type; the token only when signed in', async () => {
    const waits = useEcosystemWaits()
    backend.reply(200, {})
    await waits.loadWaits()
    signIn('tok-9')
    backend.reply(200, { mine: true, count: 1 })
    await waits.toggleWait(arena)
    const [load, toggle] = backend.requests
    expect(backend.fetch.mock.calls.map(([, init]) => init?.credentials)).toEqual(['include', 'include'])
    expect([load.method, load.url, load.headers.Authorization, load.headers['Content-Type']])
      .toEqual(['GET', 'https://api.test/api/ecosystem/waits/', undefined, 'application/json'])
    expect([toggle.method, toggle.path, toggle.headers.Authorization, toggle.body])
      .toEqual(['POST', '/api/ecosystem/waits/arena/', 'Bearer tok-9', undefined])
  })

  it.each([
    ['an object', { arena: { mine: true, count: 2 } }, { arena: { mine: true, count: 2 } }],
    ['not an object', [1, 2], {}],
  ])('the load takes the reply when it is %s', async (_, reply, map) => {
    const waits = useEcosystemWaits()
    backend.reply(200, reply)
    await waits.loadWaits()
    expect(waits.waits.value).toEqual(map)
  })

  it.each([[500], ['drop']])('a failed load (%s) leaves the map', async (failure) => {
    const waits = useEcosystemWaits()
    waits.waits.value = { arena: { mine: true, count: 1 } }
    if (failure === 'drop') backend.drop()
    else backend.replyOnce(failure as number, { detail: 'x' })
    await waits.loadWaits()
    expect(waits.waits.value).toEqual({ arena: { mine: true, count: 1 } })
  })

  it('DELETE when awaited; the reply replaces that slug only', async () => {
    const waits = useEcosystemWaits()
    waits.waits.value = { arena: { mine: true, count: 3 }, skaz: { mine: false, count: 7 } }
    backend.reply(200, { mine: false, count: 0 })
    await waits.toggleWait(arena)
    expect(backend.last().method).toBe('DELETE')
    expect(waits.waits.value).toEqual({ arena: { mine: false, count: 0 }, skaz: { mine: false, count: 7 } })
  })

  it('one request per project at a time; another project may go meanwhile', async () => {
    const waits = useEcosystemWaits()
    const first = held()
    backend.respond(() => first.promise)
    const pending = waits.toggleWait(arena)
    await Promise.resolve()
    expect(waits.busy.value).toEqual({ arena: true })
    await waits.toggleWait(arena)
    expect(backend.requests).toHaveLength(1)
    const other = waits.toggleWait(skaz)
    first.release({ status: 200, body: { mine: true, count: 1 } })
    await Promise.all([pending, other])
    expect(backend.requests.map(r => r.path)).toEqual(['/api/ecosystem/waits/arena/', '/api/ecosystem/waits/skaz/'])
    expect(waits.busy.value).toEqual({ arena: false, skaz: false })
  })

  it.each([[500], ['drop'], ['not a record']])('a failed toggle (%s) changes nothing and frees the button', async (failure) => {
    const waits = useEcosystemWaits()
    waits.waits.value = { arena: { mine: false, count: 4 } }
    if (failure === 'drop') backend.drop()
    else if (failure === 'not a record') backend.replyOnce(200, 'ok')
    else backend.replyOnce(failure as number)
    await waits.toggleWait(arena)
    expect(waits.waits.value).toEqual({ arena: { mine: false, count: 4 } })
    expect(waits.busy.value).toEqual({ arena: false })
  })

  it('an entry without a slug sends nothing', async () => {
    await useEcosystemWaits().toggleWait(invitation)
    expect(backend.requests).toHaveLength(0)
  })

  it('a toggle answered while the first load runs keeps its state when the load arrives', async () => {
    const waits = useEcosystemWaits()
    const load = held()
    backend.respond(request => (request.method === 'GET' ? load.promise : { status: 200, body: { mine: true, count: 6 } }))
    const loading = waits.loadWaits()
    await waits.toggleWait(arena)
    load.release({ status: 200, body: { arena: { mine: false, count: 5 }, skaz: { mine: false, count: 2 } } })
    await loading
    expect(waits.waits.value).toEqual({ arena: { mine: true, count: 6 }, skaz: { mine: false, count: 2 } })
  })
})
