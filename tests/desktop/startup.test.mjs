// Start-up failures of the real executable: each ends with exit code 101 and
// its report on the error stream, before any window exists.
import { test, before } from 'node:test'
import assert from 'node:assert/strict'
import { binary, ensureDisplay, prepareHome, runToEnd, tempHome, visibleWindows } from './lib/desktop.mjs'

before(ensureDisplay)

const cases = [
  {
    name: 'a failed context build writes its fixed line',
    executable: 'norvalis-hub-fault-context',
    env: {},
    stderr: [/invalid semantic version "0\.1\.x"/, /the creation of the generated application context failed fatally/],
  },
  {
    name: 'a refused context-creation thread',
    executable: 'norvalis-hub-fault-thread',
    env: {},
    stderr: [/unable to create thread with 8MiB stack: \S+/],
  },
  {
    name: 'a host that cannot be built (no display)',
    executable: 'norvalis-hub',
    env: { DISPLAY: '', WAYLAND_DISPLAY: '' },
    stderr: [/error while running Norvalis Hub application: /],
  },
]

for (const c of cases) {
  test(`${c.name}: exit code 101, no window`, async () => {
    const home = prepareHome(tempHome())
    const result = await runToEnd(binary(c.executable), [], { env: { ...home.env, ...c.env } })
    assert.equal(result.code, 101, result.stderr)
    for (const pattern of c.stderr) assert.match(result.stderr, pattern)
    assert.equal(visibleWindows().length, 0)
  })
}
