import { routeTo } from './browser.mjs'

// Logged on the traced page's main thread as a trace starts: the trace holds
// every renderer of the browser (another test's page closing among them),
// and this names the one to read.
const TRACED = 'nrv-traced-page'
// latencyInfo: when each input event was queued for the page's main thread.
const TRACE_CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'latencyInfo']

// Starts a browser trace of the page's work and marks the page's main thread in it.
export async function startTrace(browser, page) {
  await browser.startTracing(page, { categories: TRACE_CATEGORIES })
  await page.evaluate(mark => console.timeStamp(mark), TRACED)
}

// The main thread's tasks of a Chromium trace (Browser.stopTracing's buffer):
// how many, the longest in milliseconds, and the events over 5 ms inside it.
// The thread is the one `startTrace` marked, else the first renderer's.
export function longestMainThreadTask(buffer) {
  const trace = JSON.parse(buffer.toString('utf8'))
  const events = trace.traceEvents ?? trace
  const main = events.find(e => e.name === 'TimeStamp' && e.args?.data?.message === TRACED)
    ?? events.find(e => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
  const tasks = events.filter(e => e.name === 'RunTask' && e.ph === 'X' && (!main || (e.pid === main.pid && e.tid === main.tid)))
  const top = tasks.reduce((a, b) => (b.dur > a.dur ? b : a))
  const within = task => events.filter(e => e.ph === 'X' && e.pid === task.pid && e.tid === task.tid && e !== task && e.ts >= task.ts
    && e.ts + e.dur <= task.ts + task.dur)
  const inside = within(top).filter(e => e.dur > 5000)
    .map(e => `${e.name}${e.args?.data?.type ? `(${e.args.data.type})` : ''} ${(e.dur / 1000).toFixed(0)} ms`)
  // Thread time beside wall time: on a shared machine a task's wall time also
  // counts the moments its thread was not running. A fold, not a spread: a
  // page that stalls can leave more tasks than a call takes arguments.
  const longestThread = tasks.reduce((most, t) => Math.max(most, t.tdur ?? t.dur), 0) / 1000
  // The thread time of every task together: how long the page was busy.
  const busyThread = tasks.reduce((sum, t) => sum + (t.tdur ?? t.dur), 0) / 1000
  const work = workWithin(tasks)
  // Each input event the main thread took: its handling, and the moment the
  // task that handled it was queued for the thread.
  const inputs = events.filter(e => e.args?.chrome_latency_info?.step === 'STEP_HANDLE_INPUT_EVENT_MAIN'
    && e.ph === 'X' && (!main || (e.pid === main.pid && e.tid === main.tid)))
    .map(e => ({ queued: e.args.current_task?.task_queued_time_us ?? e.ts, start: e.ts, handled: e.ts + e.dur }))
  return { events, tasks, top, longest: top.dur / 1000, longestThread, busyThread, inside, within, workWithin: work, inputWait: inputWait(inputs, work) }
}

// The thread time the main thread spent on its tasks between two moments of
// the trace's clock (µs of CLOCK_MONOTONIC, which process.hrtime reads too),
// in ms: a task that runs over either end counts by its share inside.
const workWithin = tasks => (from, to) => tasks.reduce((sum, t) => {
  const inside = Math.min(t.ts + t.dur, to) - Math.max(t.ts, from)
  return inside > 0 ? sum + inside * ((t.tdur ?? t.dur) / t.dur) : sum
}, 0) / 1000

// The most main-thread time the page spent while one of its input events
// between two moments waited and was handled, in ms: the page's own share of
// a key's wait, which the machine's other work cannot stretch (the driver's
// and the browser's way to the page is not in it, nor a moment the thread
// was not running). An event counts if its handling falls between the
// moments, even in part; its wait is cut to them: the task that takes input
// may have been queued before the key set out (it takes the events that come
// meanwhile), and its handling may end a moment after the driver heard of
// it. With no input event there, it throws: a figure of nothing would pass
// anything.
const inputWait = (inputs, work) => (from, to) => {
  const taken = inputs.filter(i => i.start < to && i.handled > from)
  if (taken.length === 0) throw new Error('the trace holds no input event the page took between the key\'s moments')
  return Math.max(...taken.map(i => work(Math.max(i.queued, from), Math.min(i.handled, to))))
}

// Traces the steps on a page and reads the longest main-thread task, with its
// thread time beside the wall time: on a machine shared with other work, a
// task's wall time also counts the moments its thread was not running.
// `inputWait(from, to)` gives the page's main-thread time an input event
// between two moments of the trace waited for (a key's wait, `keyPresses`).
export async function traceLongestTask(browser, page, steps) {
  await startTrace(browser, page)
  await steps().catch(async (error) => {
    // A trace left recording fails every later trace of the browser.
    await browser.stopTracing().catch(() => {})
    throw error
  })
  const { tasks, longest, longestThread, busyThread, inside, inputWait } = longestMainThreadTask(await browser.stopTracing())
  return { tasks: tasks.length, longest, longestThread, busyThread, inside, inputWait }
}

// One line for the test's output.
export function describeLongestTask(label, { tasks, longest, longestThread, busyThread, inside }) {
  return `==> ${label}: ${tasks} main-thread tasks, the longest ${longest.toFixed(1)} ms (thread time ${longestThread.toFixed(1)} ms), ${busyThread.toFixed(0)} ms busy in all${inside.length ? ` (${inside.slice(0, 8).join(', ')})` : ''}`
}

// How long the page takes to parse `bodies` (a reply's text, or the texts of
// a stream's frames) in one go, the least it must spend to take them in: the
// figure a timed test holds the page's thread time against, measured on the
// same page in the same run. The least of three in the main thread's own
// time, read from a trace between marks the page logs around each parse: a
// busy machine stretches a parse's wall time, not this.
const PARSE = 'nrv-parse'
export async function pageAtRest(browser, page, bodies) {
  await browser.startTracing(page, { categories: TRACE_CATEGORIES })
  await page.evaluate(([texts, mark]) => {
    for (let i = 0; i < 3; i++) {
      console.timeStamp(`${mark}-start`)
      for (const text of texts) JSON.parse(text)
      console.timeStamp(`${mark}-end`)
    }
  }, [bodies, PARSE])
  const events = JSON.parse((await browser.stopTracing()).toString('utf8')).traceEvents
  const marks = events.filter(e => e.name === 'TimeStamp' && e.args?.data?.message?.startsWith(`${PARSE}-`)).sort((a, b) => a.ts - b.ts)
  const times = []
  for (let i = 0; i + 1 < marks.length; i += 2) {
    const [start, end] = marks.slice(i, i + 2)
    if (start.args.data.message === `${PARSE}-start` && end.args.data.message === `${PARSE}-end` && start.tts !== undefined)
      times.push((end.tts - start.tts) / 1000)
  }
  if (times.length !== 3) throw new Error(`the trace holds ${times.length} of the three parses at rest`)
  return { parse: Math.min(...times) }
}

// The keys pressed on a page, each as the driver's press returns once the
// page has handled it: `presses` holds each one's moments on the trace's
// clock and its wall time. A key's wait in wall time also counts the moments
// the machine gave to other work and the key's way to the page; the page's
// own share of it is the main-thread time its input events waited for in a
// trace (`pageWork`).
export function keyPresses() {
  const presses = []
  const now = () => Number(process.hrtime.bigint() / 1000n)
  return {
    presses,
    async press(page, key) {
      const from = now()
      await page.keyboard.press(key)
      const to = now()
      presses.push({ key, from, to, ms: Math.round((to - from) / 1000) })
      return presses.at(-1).ms
    },
    // The slowest answer in wall time, for the figures printed.
    slowest: () => Math.max(0, ...presses.map(p => p.ms)),
    // The most main-thread time the page spent while one key waited.
    pageWork: ({ inputWait }) => Math.max(0, ...presses.map(p => inputWait(p.from, p.to))),
  }
}

// The texts of the backend's replies that reach the page while `work` runs,
// largest first: the bodies a test's figures at rest parse.
export async function repliesDuring(page, work) {
  const reading = []
  const take = (response) => {
    if (new URL(response.url()).pathname.startsWith('/api/')) reading.push(response.text().catch(() => ''))
  }
  page.on('response', take)
  try {
    await work()
  } finally {
    page.off('response', take)
  }
  return (await Promise.all(reading)).sort((a, b) => b.length - a.length)
}

// A reply's text as the fixture gives it to the page's request (an entry of
// its request log), asked again from here: for a body too large for the
// browser to keep for the driver.
export async function fixtureReply(fixture, { method, path, query }, token) {
  const reply = await fetch(`${fixture.url}${path}${query ?? ''}`, { method, headers: { Authorization: `Bearer ${token}` } })
  return reply.text()
}

// One line for the test's output: the figures at rest.
export const describeRest = (label, { parse }) => `==> ${label} at rest: the body parsed in ${parse.toFixed(1)} ms`

// The search box of the left bar, typed into while a long reply goes in.
export const GLOBAL_SEARCH = '[data-testid=global-search-input]'

// The player's dashboard with the search box focused: the start from which a
// trace holds the next page's own work.
export async function fromDashboard(suite) {
  const page = await suite.page()
  await suite.open(page, '/user/dashboard', { token: suite.fixture.state.tokens.regular })
  await page.locator(GLOBAL_SEARCH).waitFor()
  await focusOn(page, GLOBAL_SEARCH)
  return page
}

// Three letters typed into the search box, each answer kept by `keys`.
export async function typeThree(keys, page) {
  for (const letter of 'abc') await typingAnswer(keys, page, GLOBAL_SEARCH, letter)
}

// A client-side move to `path` (so the trace holds the page's own work, not
// the client's start-up) until `total` rows match `selector`, then one letter
// typed into the search box until `matching` rows are left. The box is found
// and focused by the page's own DOM call and the letter sent as a key press:
// a locator's search walks every element of the page in one task (over a
// hundred thousand with 10,000 cards), which is the driver's work, not the
// page's. The driver's scripts are set up before the trace for the same reason.
export async function traceListAndSearch(world, page, { path, selector, total, placeholder, letter, matching }) {
  const rows = count => page.waitForFunction(([s, n]) => document.querySelectorAll(s).length === n, [selector, count],
    { timeout: 60000, polling: 250 })
  await page.locator('body').count()
  await page.waitForFunction(() => true)
  return traceLongestTask(world.browser, page, async () => {
    await routeTo(page, path)
    await rows(total)
    await page.evaluate(text => [...document.querySelectorAll('input')].find(i => i.placeholder === text).focus(), placeholder)
    await page.keyboard.type(letter)
    await rows(matching)
  })
}

// One key pressed on the page, kept by `keys` (`keyPresses`), its wall time
// given in milliseconds: the driver's press returns once the page has
// handled the key, so the wait is the page's, not a search for the control
// or a script run behind its other tasks. The control must hold the focus
// already (`focusOn`); `shows` is then checked in the page, untimed.
export async function keyAnswer(keys, page, key, shows, arg) {
  const answered = await keys.press(page, key)
  await page.waitForFunction(shows, arg, { timeout: 120000, polling: 50 })
  return answered
}

export const focusOn = (page, selector) => page.evaluate(s => document.querySelector(s).focus(), selector)

// A letter typed into the field that holds the focus, and its answer time.
export const typingAnswer = (keys, page, selector, letter) =>
  keyAnswer(keys, page, letter, ([s, l]) => document.querySelector(s).value.endsWith(l), [selector, letter])

// Keys pressed one after another while `work` runs (a modifier, which types
// nothing), each kept by `keys`: the longest of them is how long the page
// stayed deaf to the user while it took in a reply.
export async function answersDuring(keys, page, work) {
  let done = false
  const pressing = (async () => {
    while (!done) await keys.press(page, 'Shift')
  })()
  try {
    await work()
  } finally {
    done = true
    await pressing
  }
}
