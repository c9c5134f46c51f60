// Lists benchmark: the timed page tests' long replies and live floods
// (tests/web/lib/long-replies.mjs), each case run three times in Chromium
// against the built client and the fixture backend, with the figures the
// tests hold against the page at rest printed as milliseconds beside the
// 200 ms aim. Not a test: the machine's load moves every figure, so the
// table prints the load average beside each case (see scripts/bench.sh).
import { cpus, loadavg } from 'node:os'
import { startWorld } from '../../tests/web/lib/browser.mjs'
import { suiteView } from '../../tests/web/lib/suite.mjs'
import { LONG_REPLIES, measureLongReply } from '../../tests/web/lib/long-replies.mjs'

const RUNS = Number(process.env.NRV_BENCH_LIST_RUNS ?? 3)
// The longest main-thread task and the slowest answer to a key the lists aim at.
const AIM_MS = 200
// NRV_BENCH_LIST_CASES=word picks the cases whose name holds it.
const only = process.env.NRV_BENCH_LIST_CASES

function median(values) {
  const sorted = [...values].sort((a, b) => a - b)
  const middle = sorted.length >> 1
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2
}
const ms = value => value.toFixed(0)
const spread = values => `${ms(median(values))} (${ms(Math.min(...values))}–${ms(Math.max(...values))})`

const columns = [['case', 28], ['rows', 7], ['longest task, ms', 20], ['slowest answer, ms', 20], ['aim', 11], ['load', 6]]
const line = cells => cells.map((cell, i) => String(cell).padEnd(columns[i][1])).join(' ').trimEnd()

async function main() {
  let world
  const suite = suiteView(() => world)
  world = await startWorld()
  const rows = []
  try {
    for (const kase of LONG_REPLIES) {
      if (only && !kase.name.includes(only)) continue
      for (const [count, label] of kase.sizes) {
        const tasks = []
        const answers = []
        for (let run = 1; run <= RUNS; run++) {
          await suite.reset()
          const { page, measured, slowest } = await measureLongReply(suite, kase, count)
          await page.close()
          tasks.push(measured.longestThread)
          answers.push(slowest)
          console.log(`${kase.name}, ${label}, run ${run}: longest task ${ms(measured.longestThread)} ms of thread time (${ms(measured.longest)} ms wall), slowest answer ${slowest} ms`)
        }
        const met = Math.max(...tasks) <= AIM_MS && Math.max(...answers) <= AIM_MS ? 'met' : 'missed'
        rows.push([kase.name, label, spread(tasks), spread(answers), `${AIM_MS} ${met}`, loadavg()[0].toFixed(1)])
      }
    }
  } finally {
    await world.close()
  }
  console.log(`\n==> Lists: ${RUNS} runs a case, median (min–max); the longest task in thread time; load average of one minute on ${cpus().length} cores`)
  console.log(line(columns.map(([name]) => name)))
  for (const row of rows) console.log(line(row))
}

await main()
