import { routeTo } from './browser.mjs'

// The main thread's tasks of a Chromium trace (Browser.stopTracing's buffer):
// how many, the longest in milliseconds, and the events over 5 ms inside it.
export function longestMainThreadTask(buffer) {
  const trace = JSON.parse(buffer.toString('utf8'))
  const events = trace.traceEvents ?? trace
  const main = events.find(e => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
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
  return { events, tasks, top, longest: top.dur / 1000, longestThread, busyThread, inside, within }
}

// Traces the steps on a page and reads the longest main-thread task, with its
// thread time beside the wall time: on a machine shared with other work, a
// task's wall time also counts the moments its thread was not running.
export async function traceLongestTask(browser, page, steps) {
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] })
  await steps()
  const { tasks, longest, longestThread, busyThread, inside } = longestMainThreadTask(await browser.stopTracing())
  return { tasks: tasks.length, longest, longestThread, busyThread, inside }
}

// One line for the test's output.
export function describeLongestTask(label, { tasks, longest, longestThread, busyThread, inside }) {
  return `==> ${label}: ${tasks} main-thread tasks, the longest ${longest.toFixed(1)} ms (thread time ${longestThread.toFixed(1)} ms), ${busyThread.toFixed(0)} ms busy in all${inside.length ? ` (${inside.slice(0, 8).join(', ')})` : ''}`
}

// The two figures of a page at rest that a timed test holds its figures
// against, measured on the same page in the same run, so that the machine's
// speed cancels out. `parse`: how long the page takes to parse `bodies` (a
// reply's text, or the texts of a stream's frames) in one go, the least it
// must spend to take them in: the least of three, timed in the page (wall
// time, so never less than the thread time it stands for, and no trace
// that can miss the task). `key`: the slowest of ten presses of a modifier
// at rest, timed as `keyAnswer` does.
export async function pageAtRest(browser, page, bodies) {
  const parse = await page.evaluate((texts) => {
    const times = []
    for (let i = 0; i < 3; i++) {
      const start = performance.now()
      for (const text of texts) JSON.parse(text)
      times.push(performance.now() - start)
    }
    return Math.min(...times)
  }, bodies)
  const keys = []
  for (let i = 0; i < 10; i++) {
    const asked = Date.now()
    await page.keyboard.press('Shift')
    keys.push(Date.now() - asked)
  }
  // Whole milliseconds at the least: a press can come back within the
  // clock's own step.
  return { parse, key: Math.max(1, ...keys) }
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
export const describeRest = (label, { parse, key }) =>
  `==> ${label} at rest: the body parsed in ${parse.toFixed(1)} ms, a key answered after ${key} ms at the most`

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

// Three letters typed into the search box: how soon each was answered, in ms.
export async function typeThree(page) {
  const answers = []
  for (const letter of 'abc') answers.push(await typingAnswer(page, GLOBAL_SEARCH, letter))
  return answers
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

// How long the page takes to answer one key press, in milliseconds: the
// driver's press returns once the page has handled the key, so the time is
// the page's, not a search for the control or a script run behind its other
// tasks. The control must hold the focus already (`focusOn`); `shows` is
// then checked in the page, untimed.
export async function keyAnswer(page, key, shows, arg) {
  const asked = Date.now()
  await page.keyboard.press(key)
  const answered = Date.now() - asked
  await page.waitForFunction(shows, arg, { timeout: 120000, polling: 50 })
  return answered
}

export const focusOn = (page, selector) => page.evaluate(s => document.querySelector(s).focus(), selector)

// A letter typed into the field that holds the focus, and its answer time.
export const typingAnswer = (page, selector, letter) =>
  keyAnswer(page, letter, ([s, l]) => document.querySelector(s).value.endsWith(l), [selector, letter])

// Keys pressed one after another while `work` runs (a modifier, which types
// nothing), each timed as `keyAnswer` does: the longest of them is how long
// the page stayed deaf to the user while it took in a reply.
export async function answersDuring(page, work) {
  let done = false
  const answers = []
  const pressing = (async () => {
    while (!done) {
      const asked = Date.now()
      await page.keyboard.press('Shift')
      answers.push(Date.now() - asked)
    }
  })()
  try {
    await work()
  } finally {
    done = true
    await pressing
  }
  return answers
}
