// Nothing a test run starts outlives it: the check that finds a run's
// processes by the marker in their environment, a desktop group that ends
// what its command left, and a test file ended at its time limit.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { spawnSync } from 'node:child_process'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { marked } from '../../scripts/lib/leftovers.mjs'

const root = join(import.meta.dirname, '..', '..')
const check = join(root, 'scripts', 'lib', 'leftovers.mjs')
const xvfb = join(root, 'scripts', 'xvfb.sh')

const alive = (pid) => {
  try {
    return !/^\d+ \(.*\) Z/s.test(readFileSync(`/proc/${pid}/stat`, 'latin1'))
  } catch {
    return false
  }
}

// Runs a bash script with a marker of its own in the environment (and out of
// this test runner's, so that a node --test in it runs its files).
function run(body, marker, extra = {}) {
  const [name, value] = marker.split('=')
  const env = { ...process.env, [name]: value, ...extra }
  delete env.NODE_TEST_CONTEXT
  const { status, stdout, stderr } = spawnSync('bash', ['-c', body], { encoding: 'utf8', env })
  return { status, out: stdout + stderr }
}

test('the check names and ends a process that left its session, waits for one that ends a moment later, and passes when none is left', () => {
  const marker = `NRV_TEST_LEFTOVERS=${process.pid}-${Date.now()}`
  // [case, what it starts, the wait for stragglers (seconds), the check's status]
  const cases = [
    // A bus started for a display does so: dbus-launch leaves its session.
    ['a process that left its session', 'setsid sleep 600 < /dev/null > /dev/null 2>&1 & echo $!', 2, 1],
    ['a straggler that ends by itself', '(sleep 1 &) ; echo', 60, 0],
    ['nothing', 'echo', 60, 0],
  ]
  for (const [name, start, wait, expected] of cases) {
    const { out: started } = run(start, marker)
    const pid = Number(started.trim())
    const { status, out } = run(`node ${JSON.stringify(check)} ${JSON.stringify(marker)} ${wait}`, marker)
    assert.equal(status, expected, `${name}: ${out}`)
    if (expected) assert.match(out, new RegExp(`${pid} sleep 600`), name)
    assert.deepEqual(marked(marker), [], `${name}: still running`)
  }
})

test('a desktop group has a session bus of its own; whatever its command leaves is ended with the group and fails it', { skip: !spawnSync('which', ['Xvfb', 'dbus-daemon']).stdout }, () => {
  const marker = `NRV_TEST_LEFTOVERS=${process.pid}-${Date.now()}-group`
  const body = `source ${JSON.stringify(xvfb)}
probe() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetId > /dev/null || exit 3
  echo "bus at $DBUS_SESSION_BUS_ADDRESS"
  setsid sleep 600 < /dev/null > /dev/null 2>&1 &
}
with_own_display probe
echo "status $?"`
  const { out } = run(body, marker, { NORVALIS_LEFTOVERS_WAIT: '2' })
  assert.match(out, /bus at unix:path=/, out)
  assert.match(out, /sleep 600/, out)
  assert.match(out, /status 1$/m, out)
  assert.deepEqual(marked(marker), [])
  // A command that leaves nothing passes.
  const clean = run(`source ${JSON.stringify(xvfb)}\nwith_own_display true\necho "status $?"`, marker)
  assert.match(clean.out, /status 0$/m, clean.out)
})

test('a desktop test file ended at its time limit leaves nothing it started running', () => {
  const marker = `NRV_TEST_LEFTOVERS=${process.pid}-${Date.now()}-file`
  const file = join(import.meta.dirname, 'fixtures', 'hanging-file.mjs')
  const { out } = run(`node --test --test-timeout=10000 ${JSON.stringify(file)}`, marker)
  const pid = Number(/detached (\d+)/.exec(out)?.[1])
  assert.ok(pid, out)
  assert.match(out, /timed out/, out)
  assert.equal(alive(pid), false, `the detached process ${pid} outlived its file`)
  assert.deepEqual(marked(marker), [])
})
