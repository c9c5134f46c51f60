// The real executable under Xvfb: its one window, its size limits, the web
// client inside it, and browser storage across restarts.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { spawn, execFileSync } from 'node:child_process'
import { mkdirSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import {
  binary, ensureDisplay, prepareHome, repoRoot, runToEnd, startDriver, tempHome, visibleWindows, waitFor,
} from './lib/desktop.mjs'

let driver
before(async () => {
  await ensureDisplay()
  driver = await startDriver()
})
after(() => driver?.stop())

const clientMounted = 'return document.querySelector("#__nuxt")?.children.length > 0 && document.title'

test('the release executable opens exactly one window "Норвалис Vud" of 1280 × 800 with a minimum of 960 × 600', async () => {
  const home = prepareHome(tempHome())
  const child = spawn(binary(), [], { env: { ...process.env, ...home.env }, stdio: 'ignore' })
  try {
    const [window] = await waitFor(() => {
      const windows = visibleWindows()
      return windows.length > 0 && windows
    }, { what: 'the main window' })
    // A second launch is taken once start-up is over, with every window it
    // makes made.
    const second = await runToEnd(binary(), [], { env: home.env })
    assert.equal(second.code, 0, second.stderr)
    const windows = visibleWindows()
    assert.equal(windows.length, 1, 'one top-level window')
    assert.equal(window.name, 'Норвалис Vud')
    assert.equal(window.width, 1280)
    assert.equal(window.height, 800)
    const hints = execFileSync('xprop', ['-id', window.id, 'WM_NORMAL_HINTS'], { encoding: 'utf8' })
    assert.match(hints, /program specified minimum size: 960 by 600/)
  } finally {
    child.kill()
  }
})

test('the window shows the web client and cannot be made smaller than 960 × 600', async () => {
  const home = prepareHome(tempHome())
  const session = await driver.launch(binary('norvalis-hub-automation'), home.env)
  try {
    await session.waitForScript(clientMounted)
    // The entry redirects once the client boots: compare once the title has settled.
    const title = await waitFor(async () => {
      const fromDriver = await session.title()
      return fromDriver.length > 0 && fromDriver === (await session.execute('return document.title')) && fromDriver
    }, { what: 'WebDriver reading the title of the real window\'s page' })
    assert.match(title, /Норвалис$/)
    const url = await session.url()
    assert.match(url, /^norvalis:\/\/hub\.localhost\//)
    assert.equal(await session.execute('return window.isSecureContext'), true)

    const shot = await session.screenshot()
    assert.equal(shot.subarray(1, 4).toString(), 'PNG')
    mkdirSync(join(repoRoot, 'test-results'), { recursive: true })
    writeFileSync(join(repoRoot, 'test-results', 'desktop-window.png'), shot)

    await session.setRect({ width: 500, height: 300 })
    const rect = await session.rect()
    assert.ok(rect.width >= 960 && rect.height >= 600, `shrunk to ${rect.width} × ${rect.height}`)
  } finally {
    await session.close()
  }
})

test('localStorage written by the page survives a restart of the executable', async () => {
  const home = prepareHome(tempHome())
  const first = await driver.launch(binary('norvalis-hub-automation'), home.env)
  const stamp = `kept-${Date.now()}`
  try {
    await first.waitForScript(clientMounted)
    await first.execute('localStorage.setItem("restart-check", arguments[0])', [stamp])
  } finally {
    await first.close()
  }
  // The first process must be gone before the second starts.
  await waitFor(() => visibleWindows().length === 0, { what: 'the first instance to end' })

  const second = await driver.launch(binary('norvalis-hub-automation'), home.env)
  try {
    await second.waitForScript(clientMounted)
    assert.equal(await second.execute('return localStorage.getItem("restart-check")'), stamp)
  } finally {
    await second.close()
  }
})
