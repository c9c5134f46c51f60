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
import { before, after, beforeEach, afterEach } from 'node:test'
import { startWorld, open, seedSession, until } from './browser.mjs'

export { until }

// `settings(fixtureUrl)`: further runtime settings of the shell's block;
// `reset`: the fixture's state before each test (false: no reset, for a file
// whose tests build on one another).
export function pageSuite({ settings, reset = {} } = {}) {
  let world
  const pages = []
  before(async () => { world = await startWorld(settings ? { settings } : {}) })
  after(async () => { await world?.close() })
  if (reset !== false) beforeEach(async () => { await world.fixture.control('reset', reset) })
  afterEach(async () => { for (const page of pages.splice(0)) await page.close().catch(() => {}) })

  const matches = (request, method, path) =>
    (!method || request.method === method) &&
    (path === undefined || (path instanceof RegExp ? path.test(request.path) : request.path === path))

  return {
    get world() { return world },
    get fixture() { return world.fixture },
    get url() { return world.web.url },
    get consoleLines() { return world.consoleLines },
    // A page closed after the test; options as the world's `page`.
    async page(options) {
      const page = await world.page(options)
      pages.push(page)
      return page
    },
    // Opens a client address, with a stored session first where `token` is given.
    async open(page, path, { token, isAuthenticated } = {}) {
      if (token) await seedSession(page, token, isAuthenticated === undefined ? {} : { isAuthenticated })
      await open(page, world.web.url, path)
      return page
    },
    // The fixture's request log: every request, or those a predicate keeps.
    requests(keep = () => true) {
      return world.fixture.state.requests.filter(keep)
    },
    // The requests of one method (null: any) and path (a string matched
    // whole, or a RegExp).
    sent(method, path) {
      return world.fixture.state.requests.filter(r => matches(r, method, path))
    },
    until,
  }
}
