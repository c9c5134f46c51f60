// Timed group: its page clock and heap figures need a machine not loaded by
// other page tests, so it runs alone after the parallel ones.
// A bounded soak of the notifications socket: the fixture drops the
// connection 200 times, the page's clock runs the reconnect waits, and the
// page never holds more than one socket or one pending timer, nor a heap that
// keeps growing.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from '../lib/browser.mjs'
import { pageSuite } from '../lib/suite.mjs'

const DROPS = Number(process.env.SOAK_DROPS ?? 200)

const suite = pageSuite()
const { world, until } = suite

// Counts, in the page, the sockets not yet closed and the timers not yet run
// or cancelled. Installed after the fake clock, so it wraps the fake timers.
function countSocketsAndTimers() {
  const live = new Set()
  const Native = window.WebSocket
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args)
      live.add(this)
      this.addEventListener('close', () => live.delete(this))
    }
  }
  const pending = new Set()
  const set = window.setTimeout
  const clear = window.clearTimeout
  window.setTimeout = function (fn, ms, ...rest) {
    const id = set.call(window, (...a) => { pending.delete(id); if (typeof fn === 'function') fn(...a) }, ms, ...rest)
    pending.add(id)
    return id
  }
  window.clearTimeout = function (id) { pending.delete(id); return clear.call(window, id) }
  window.__soak = () => ({ sockets: live.size, timers: pending.size })
}

async function waitInPage(page, check) {
  await page.waitForFunction(check, null, { polling: 5 })
  return page.evaluate(() => window.__soak())
}

test(`${DROPS} server-side drops: one socket at a time, no timers piling up, a flat heap`, async () => {
  await suite.reset()
  const page = await world.page()
  await page.clock.install()
  await page.addInitScript(countSocketsAndTimers)
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/404')
  const cdp = await page.context().newCDPSession(page)
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage')
    return (await cdp.send('Runtime.getHeapUsage')).usedSize
  }
  // WebSocket objects still on the heap, open or not.
  const instances = async (name) => {
    await cdp.send('HeapProfiler.collectGarbage')
    const proto = await cdp.send('Runtime.evaluate', { expression: `${name}.prototype` })
    const { objects } = await cdp.send('Runtime.queryObjects', { prototypeObjectId: proto.result.objectId })
    const { result } = await cdp.send('Runtime.callFunctionOn', { objectId: objects.objectId, functionDeclaration: 'function () { return this.length }', returnByValue: true })
    await cdp.send('Runtime.releaseObject', { objectId: objects.objectId })
    return result.value
  }
  const state = world.fixture.state
  await until(() => state.sockets.size === 1, 'the first socket')

  const samples = []
  let most = { sockets: 0, timers: 0, serverSockets: 0 }
  const baseline = await page.evaluate(() => window.__soak())
  for (let drop = 1; drop <= DROPS; drop++) {
    const attempts = state.ws.log.length
    await world.fixture.control('ws-drop')
    await until(() => state.sockets.size === 0, 'the drop')
    // Waiting: the page has seen the close and holds one reconnect timer.
    const waiting = await waitInPage(page, () => window.__soak().sockets === 0)
    // The page learns of the close over the network, then waits 2 s on its
    // clock, which moves on while the attempt has not come.
    await until(async () => {
      if (state.ws.log.length !== attempts) return true
      await page.clock.runFor(500)
      return false
    }, `attempt ${drop}`)
    await until(() => state.sockets.size === 1, `reconnect ${drop}`)
    const now = await page.evaluate(() => window.__soak())
    most = {
      sockets: Math.max(most.sockets, now.sockets),
      timers: Math.max(most.timers, now.timers, waiting.timers),
      serverSockets: Math.max(most.serverSockets, state.sockets.size),
    }
    if (drop === 20 || drop % 50 === 0) samples.push({ drop, heap: await heap(), webSockets: await instances('WebSocket'), waitingTimers: waiting.timers, ...now })
  }

  const attempts = state.ws.log
  console.log(JSON.stringify({ drops: DROPS, attempts: attempts.length, baseline, most, samples }))
  assert.equal(attempts.length, DROPS + 1, 'one new connection per drop')
  assert.ok(attempts.every(a => a.outcome === 'open'))
  assert.equal(most.serverSockets, 1)
  assert.ok(most.sockets <= 1, `sockets held by the page: ${most.sockets}`)
  assert.ok(most.timers <= baseline.timers + 1, `timers: ${most.timers}, at the start ${baseline.timers}`)
  assert.ok(samples.every(s => s.waitingTimers === baseline.timers + 1), 'one reconnect timer while waiting')
  assert.ok(samples.every(s => s.webSockets <= 2), `WebSocket objects on the heap: ${samples.map(s => s.webSockets)}`)
  // From drop 20 on, the heap may move within a small band but not climb.
  const first = samples[0].heap
  const lastHeap = samples.at(-1).heap
  assert.ok(lastHeap < first * 1.1 + 256 * 1024, `heap ${first} → ${lastHeap}`)
  await page.close()
})
