// One call sets a page-test file's world up: the fixture backend, the static
// server of the built client and the browser for the whole file, the
// fixture's reset before each test, and the closing of every page a test
// opened after it. A file says what it needs, not how to build it:
//
//   const suite = pageSuite({ settings: url => ({ tipPageUrl: `${url}/__payment/page` }) })
//   test('…', async () => {
//     const page = await suite.page()
//     await suite.open(page, '/user/library', { token: suite.fixture.state.tokens.regular })
//     await suite.until(() => suite.sent('GET', '/api/account/user-games/').length, 'the library read')
//   })
//
// `suite.world` stands for the world from the start, so a file can keep it
// at hand (`const { world } = suite`) and read it inside its tests; its
// `page()` is the suite's.
import { before, after, beforeEach, afterEach } from 'node:test'
import { startWorld, open, seedSession, until, readUntil } from './browser.mjs'
import { startStaticServer } from './static-server.mjs'

export { until, readUntil }

// `settings(fixtureUrl)`: further runtime settings of the shell's block;
// `reset`: the fixture's state before each test (false: no reset, for a file
// whose tests build on one another); `servers`: more static servers of the
// built client on the same fixture, by name, each with its further settings
// (`suite.servers.<name>.url`); `prepare(world)`: what the file sets up once
// the world stands, before its first test (records the fixture keeps for all
// its tests, a page kept for the whole file). A file's own `before` would not
// do: node:test starts the file's top-level `before` hooks side by side.
export function pageSuite({ settings, reset = {}, servers = {}, prepare } = {}) {
  let world
  const started = {}
  // The pages of each running test (a subtest's above its test's), closed
  // after it; a page opened outside a test (in `prepare`) is the file's,
  // kept until the browser closes.
  const running = []

  // A page; options as the world's `page`.
  async function page(options) {
    const opened = await world.page(options)
    running.at(-1)?.push(opened)
    return opened
  }

  // A page its test closes itself: for tests that run side by side, whose
  // pages the one stack above cannot tell apart.
  const ownPage = options => world.page(options)

  before(async () => {
    world = await startWorld(settings ? { settings } : {})
    for (const [name, more] of Object.entries(servers)) {
      started[name] = await startStaticServer({ apiBase: world.fixture.url, fixtureState: world.fixture.state, settings: more })
    }
    await prepare?.(view.world)
  })
  after(async () => {
    for (const server of Object.values(started)) await server.close()
    await world?.close()
  })
  // A subtest is part of its test: the fixture is reset before tests only.
  beforeEach(async () => {
    running.push([])
    if (running.length === 1 && reset !== false) await world.fixture.control('reset', reset)
  })
  afterEach(async () => {
    for (const page of running.pop() ?? []) await page.close().catch(() => {})
  })

  const view = suiteView(() => world, { page, ownPage, reset })
  view.servers = Object.fromEntries(Object.keys(servers).map(name => [name, { get url() { return started[name].url } }]))
  return view
}

const matches = (request, method, path) =>
  (!method || request.method === method)
  && (path === undefined || (path instanceof RegExp ? path.test(request.path) : request.path === path))

// What a test sees of a started world (`world()` gives it): the suite's face
// without the test hooks, for a script that drives the same pages outside a
// test run (the lists benchmark, with `startWorld`).
export function suiteView(world, { page = options => world().page(options), ownPage = options => world().page(options), reset = {} } = {}) {
  const worldView = {
    get fixture() { return world().fixture },
    get web() { return world().web },
    get browser() { return world().browser },
    get consoleLines() { return world().consoleLines },
    page,
    ownPage,
  }
  return {
    get world() { return worldView },
    get fixture() { return world().fixture },
    get url() { return world().web.url },
    get consoleLines() { return world().consoleLines },
    servers: {},
    page,
    ownPage,
    // Opens a client address, with a stored session first where `token` is given.
    async open(page, path, { token, isAuthenticated } = {}) {
      if (token) await seedSession(page, token, isAuthenticated === undefined ? {} : { isAuthenticated })
      await open(page, world().web.url, path)
      return page
    },
    // The fixture's reset, as before each test (or with these options), for
    // a test that starts afresh inside itself.
    reset(options = reset === false ? {} : reset) {
      return world().fixture.control('reset', options)
    },
    // The fixture's request log: every request, or those a predicate keeps.
    requests(keep = () => true) {
      return world().fixture.state.requests.filter(keep)
    },
    // The requests of one method (null: any) and path (a string matched
    // whole, or a RegExp).
    sent(method, path) {
      return world().fixture.state.requests.filter(r => matches(r, method, path))
    },
    until,
    readUntil,
  }
}
