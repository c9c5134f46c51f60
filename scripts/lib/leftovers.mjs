// The processes a test run started that are still running: those whose
// environment holds a marker the run set for everything it starts
// (processes inherit it, also those that leave their parent's process group
// or session, as dbus-launch's bus does). The command line's form:
//
//   node scripts/lib/leftovers.mjs NAME=VALUE [SECONDS]
//
// waits until none is left, or for a limit only a hang reaches (60 seconds
// unless given), then ends those still there, names them and fails.
import { readdirSync, readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'

// This process and the ones it runs under carry the marker too.
function ancestors() {
  const own = new Set()
  for (let pid = process.pid; pid > 1;) {
    own.add(pid)
    try {
      pid = Number(/^\d+ \(.*\) \S (\d+)/s.exec(readFileSync(`/proc/${pid}/stat`, 'latin1'))[1])
    } catch {
      break
    }
  }
  return own
}

// [{pid, command}] of the processes whose environment holds `marker`.
export function marked(marker) {
  const own = ancestors()
  const found = []
  for (const name of readdirSync('/proc')) {
    const pid = Number(name)
    if (!pid || own.has(pid)) continue
    try {
      if (!readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(marker)) continue
      // A zombie has ended; its parent has yet to read its status.
      if (/^\d+ \(.*\) Z/s.test(readFileSync(`/proc/${pid}/stat`, 'latin1'))) continue
      found.push({ pid, command: readFileSync(`/proc/${pid}/cmdline`, 'latin1').replaceAll('\0', ' ').trim() })
    } catch { /* gone meanwhile, or not ours to read */ }
  }
  return found
}

// Kills every marked process, with no wait (for an exit hook), again while
// one of them started another meanwhile; gives those it found.
export function endMarked(marker) {
  const ended = new Map()
  for (let pass = 0; pass < 10; pass++) {
    const found = marked(marker).filter(({ pid }) => !ended.has(pid))
    if (found.length === 0) break
    for (const proc of found) {
      ended.set(proc.pid, proc)
      try { process.kill(proc.pid, 'SIGKILL') } catch { /* gone meanwhile */ }
    }
  }
  return [...ended.values()]
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

// Waits for the marked processes to end on their own (a web view's helpers
// outlive their program for a moment), then ends the rest: those are given.
export async function leftovers(marker, limit = 60_000) {
  const end = Date.now() + limit
  while (marked(marker).length > 0 && Date.now() < end) await sleep(200)
  return endMarked(marker)
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [marker, seconds = '60'] = process.argv.slice(2)
  if (!marker?.includes('=') || !(Number(seconds) >= 0)) {
    console.error('usage: node scripts/lib/leftovers.mjs NAME=VALUE [SECONDS]')
    process.exit(2)
  }
  const left = await leftovers(marker, Number(seconds) * 1000)
  if (left.length > 0) {
    console.error(`==> Processes the tests started were still running (${marker}); ended now:`)
    for (const { pid, command } of left) console.error(`    ${pid} ${command}`)
    process.exit(1)
  }
}
