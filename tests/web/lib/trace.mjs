// Reading a Chromium performance trace: the longest task of the page's main
// thread by wall time and by thread time (the time it ran, without the time
// the machine gave to others), and what took more than 20 ms inside it (for
// the test's log line).
export function longestMainThreadTask(buffer) {
  const trace = JSON.parse(buffer.toString('utf8'))
  const events = trace.traceEvents ?? trace
  const main = events.find(e => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
  const tasks = events.filter(e => e.name === 'RunTask' && e.ph === 'X' && (!main || (e.pid === main.pid && e.tid === main.tid)))
  if (tasks.length === 0) throw new Error('the trace holds no main-thread task')
  const top = tasks.reduce((a, b) => (b.dur > a.dur ? b : a))
  const inside = events
    .filter(e => e.ph === 'X' && e.pid === top.pid && e.tid === top.tid && e !== top && e.ts >= top.ts
      && e.ts + e.dur <= top.ts + top.dur && e.dur > 20000)
    .map(e => `${e.name}${e.args?.data?.type ? `(${e.args.data.type})` : ''} ${(e.dur / 1000).toFixed(0)} ms`)
  const longestCpu = Math.max(...tasks.map(t => t.tdur ?? t.dur)) / 1000
  return { tasks: tasks.length, longest: top.dur / 1000, longestCpu, inside }
}

// Traces what `during` makes the page do and prints the longest task.
export async function traceLongestTask(browser, page, label, during) {
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] })
  await during()
  const result = longestMainThreadTask(await browser.stopTracing())
  const { tasks, longest, longestCpu, inside } = result
  console.log(`==> ${label}: ${tasks} main-thread tasks, the longest ${longest.toFixed(1)} ms (${longestCpu.toFixed(1)} ms of thread time)${inside.length ? `: ${inside.slice(0, 8).join(', ')}` : ''}`)
  return result
}
