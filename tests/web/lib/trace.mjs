// Main-thread tasks of a Chromium trace: start tracing a page, run the steps
// to measure, and get the longest task of the page's main thread with the
// long events inside it.
export async function traceLongestTask(browser, page, steps) {
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] })
  await steps()
  const trace = JSON.parse((await browser.stopTracing()).toString('utf8'))
  const events = trace.traceEvents ?? trace
  const main = events.find(e => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
  const tasks = events.filter(e => e.name === 'RunTask' && e.ph === 'X' && (!main || (e.pid === main.pid && e.tid === main.tid)))
  if (tasks.length === 0) return { tasks: 0, longest: 0, longestThread: 0, inside: [] }
  const top = tasks.reduce((a, b) => (b.dur > a.dur ? b : a))
  // The thread's own time: on a machine shared with other work, a task's wall
  // time also counts the moments the thread was not running at all.
  const longestThread = Math.max(...tasks.map(t => t.tdur ?? t.dur)) / 1000
  const inside = events.filter(e => e.ph === 'X' && e.pid === top.pid && e.tid === top.tid && e !== top && e.ts >= top.ts
    && e.ts + e.dur <= top.ts + top.dur && e.dur > 5000)
    .map(e => `${e.name}${e.args?.data?.type ? `(${e.args.data.type})` : ''} ${(e.dur / 1000).toFixed(0)} ms`)
  return { tasks: tasks.length, longest: top.dur / 1000, longestThread, inside }
}

// One line for the test's output: "label: N main-thread tasks, the longest X ms (thread time Y ms) (…)".
export function describeLongestTask(label, { tasks, longest, longestThread, inside }) {
  return `==> ${label}: ${tasks} main-thread tasks, the longest ${longest.toFixed(1)} ms (thread time ${longestThread.toFixed(1)} ms)${inside.length ? ` (${inside.join(', ')})` : ''}`
}
