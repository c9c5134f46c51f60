// The README's run command: it installs what is missing, builds, and opens
// the window with the web client.
import { test, before } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { join } from 'node:path'
import { ensureDisplay, prepareHome, repoRoot, tempHome, visibleWindows, waitFor } from './lib/desktop.mjs'

before(ensureDisplay)

test('scripts/run.sh builds and opens the window "Норвалис Vud"', { timeout: 600000 }, async () => {
  const home = prepareHome(tempHome())
  let output = ''
  const child = spawn('bash', [join(repoRoot, 'scripts', 'run.sh')], {
    env: { ...process.env, ...home.env },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  })
  child.stdout.on('data', (chunk) => { output += chunk })
  child.stderr.on('data', (chunk) => { output += chunk })
  try {
    const [window] = await waitFor(() => {
      const windows = visibleWindows().filter(w => w.name === 'Норвалис Vud')
      return windows.length > 0 && windows
    }, { timeout: 540000, interval: 500, what: 'the window of scripts/run.sh' })
    assert.equal(window.width, 1280)
    assert.match(output, /==> Starting build\/norvalis-hub/)
  } finally {
    try { process.kill(-child.pid, 'SIGTERM') } catch {}
  }
})
