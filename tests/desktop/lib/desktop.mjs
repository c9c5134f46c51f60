// Shared helpers for tests of the real executable: a virtual display, temp
// homes, X11 window queries and a small WebDriver client for WebKitWebDriver.
import { spawn, execFileSync } from 'node:child_process'
import { mkdtempSync, existsSync, mkdirSync, writeFileSync, chmodSync, readFileSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, dirname } from 'node:path'
import { fileURLToPath } from 'node:url'
import { createServer } from 'node:net'
import { endMarked } from '../../../scripts/lib/leftovers.mjs'

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..')
export const buildDir = process.env.NORVALIS_BUILD_DIR || join(repoRoot, 'build')
export const binary = (name = 'norvalis-hub') => join(buildDir, name)

// Every process this test file starts carries this in its environment, also
// one that leaves the file's process group (the driver, a bus GLib starts):
// whatever is still running when the file ends is ended with it, also when
// the test runner ends the file at its time limit.
const fileMarker = ['NRV_TEST_FILE', `${process.pid}-${Date.now()}`]
process.env[fileMarker[0]] = fileMarker[1]
const endFile = () => endMarked(fileMarker.join('='))
process.on('exit', endFile)
for (const [signal, code] of [['SIGTERM', 143], ['SIGINT', 130]]) {
  process.once(signal, () => {
    endFile()
    process.exit(code)
  })
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

// How long a wait for an event may last: only a hang reaches it. A busy
// machine is many times slower than a quiet one, and a wait that ends sooner
// fails there on speed alone.
export const hangLimit = 120000

export async function waitFor(check, { timeout = hangLimit, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout
  let last
  while (Date.now() < end) {
    try {
      last = await check()
      if (last) return last
    } catch (error) {
      last = error
    }
    await sleep(interval)
  }
  throw new Error(`timed out waiting for ${what}: ${last instanceof Error ? last.message : JSON.stringify(last)}`)
}

let ownXvfb
// Uses the display the test script started, or starts one for a local run.
export async function ensureDisplay() {
  if (process.env.DISPLAY) return process.env.DISPLAY
  for (let n = 150; n < 200; n++) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue
    ownXvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: 'ignore' })
    process.env.DISPLAY = `:${n}`
    await waitFor(() => { execFileSync('xdpyinfo', { stdio: 'ignore' }); return true }, { what: 'Xvfb' })
    process.on('exit', () => ownXvfb.kill())
    return process.env.DISPLAY
  }
  throw new Error('no free display number')
}

// A fresh set of XDG folders, so that each run starts with empty browser storage.
export function tempHome() {
  const root = mkdtempSync(join(tmpdir(), 'nrv-home-'))
  return {
    root,
    env: {
      XDG_DATA_HOME: join(root, 'data'),
      XDG_CACHE_HOME: join(root, 'cache'),
      XDG_CONFIG_HOME: join(root, 'config'),
      XDG_RUNTIME_DIR: join(root, 'run'),
    },
  }
}

// Removes a test's folder. The web view's helper processes outlive the
// program for a while and may still write to its cache (later on a busy
// machine): a folder left in the temp directory fails no test.
export function removeFolder(folder) {
  try {
    rmSync(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 })
  } catch {}
}

export function prepareHome(home) {
  for (const folder of Object.values(home.env)) execFileSync('mkdir', ['-p', '-m', '700', folder])
  return home
}

// Visible top-level windows of the program: [{id, name, width, height}].
export function visibleWindows(windowClass = 'norvalis-hub') {
  let ids = []
  try {
    ids = execFileSync('xdotool', ['search', '--onlyvisible', '--class', windowClass], { encoding: 'utf8' })
      .split('\n').filter(Boolean)
  } catch {
    return [] // xdotool exits 1 when nothing matches
  }
  return ids.map((id) => {
    const info = execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' })
    const name = /xwininfo: Window id: \S+ "(.*)"/.exec(info)?.[1] ?? ''
    return {
      id,
      name,
      width: Number(/Width: (\d+)/.exec(info)[1]),
      height: Number(/Height: (\d+)/.exec(info)[1]),
      info,
    }
  })
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer()
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address()
      server.close(() => resolve(port))
    })
    server.on('error', reject)
  })
}

// Settles as the promise does, or fails once `limit` has passed: for the
// events a test awaits that no polling sees (a process's end).
export function within(promise, what, limit = hangLimit) {
  let timer
  const expired = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), limit)
  })
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer))
}

// Runs a program to its end: {code, signal, stdout, stderr, ms}, ms from the
// start to the end.
export function runToEnd(file, args = [], { env = {}, timeout = hangLimit } = {}) {
  return new Promise((resolve) => {
    const started = performance.now()
    const child = spawn(file, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] })
    let stdout = ''
    let stderr = ''
    child.stdout.on('data', (chunk) => { stdout += chunk })
    child.stderr.on('data', (chunk) => { stderr += chunk })
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout)
    child.on('exit', (code, signal) => {
      clearTimeout(timer)
      resolve({ code, signal, stdout, stderr, ms: performance.now() - started })
    })
  })
}

// WebKitWebDriver, started once per test file. `env` is the driver's own
// environment, which the program it starts inherits; `output` collects what
// the driver and that program write.
export async function startDriver({ env } = {}) {
  const port = await freePort()
  // Its own process group: stopping it ends the program it started too, whose
  // inherited pipes would otherwise keep this test file running.
  const child = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: env ?? process.env,
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  })
  const output = { stdout: '', stderr: '' }
  child.stdout.on('data', (chunk) => { output.stdout += chunk })
  child.stderr.on('data', (chunk) => { output.stderr += chunk })
  const base = `http://127.0.0.1:${port}`
  await waitFor(async () => (await fetch(`${base}/status`)).ok, { what: 'WebKitWebDriver' })
  return {
    base,
    output,
    stop: () => {
      try { process.kill(-child.pid, 'SIGKILL') } catch {}
      child.stdout.destroy()
      child.stderr.destroy()
    },
    // Starts the executable under automation; `extraEnv` goes through env(1),
    // so one driver can start runs with different folders.
    async launch(executable, extraEnv = {}) {
      const args = Object.entries(extraEnv).map(([key, value]) => `${key}=${value}`)
      const options = args.length > 0 ? { binary: '/usr/bin/env', args: [...args, executable] } : { binary: executable, args: [] }
      const reply = await request(base, 'POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': options } },
      })
      const session = new Session(base, reply.sessionId)
      session.output = output
      return session
    },
  }
}

// One driver with one window; closing the session ends the driver too.
export async function openWindow(executable, { env, extraEnv } = {}) {
  const driver = await startDriver({ env })
  const session = await driver.launch(executable, extraEnv)
  const close = session.close.bind(session)
  session.close = async () => {
    await close()
    driver.stop()
  }
  return session
}

async function request(base, method, path, body) {
  // A driver call that never answers fails its test instead of the whole run.
  const response = await fetch(`${base}${path}`, {
    signal: AbortSignal.timeout(hangLimit),
    method,
    headers: body ? { 'Content-Type': 'application/json' } : {},
    body: body ? JSON.stringify(body) : undefined,
  })
  const payload = await response.json()
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(payload.value)}`)
  return payload.value
}

export class Session {
  constructor(base, id) {
    this.base = base
    this.id = id
  }

  call(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body)
  }

  title() { return this.call('GET', '/title') }
  url() { return this.call('GET', '/url') }
  navigate(url) { return this.call('POST', '/url', { url }) }
  execute(script, args = []) { return this.call('POST', '/execute/sync', { script, args }) }
  setTimeouts(timeouts) { return this.call('POST', '/timeouts', timeouts) }
  executeAsync(script, args = []) { return this.call('POST', '/execute/async', { script, args }) }
  rect() { return this.call('GET', '/window/rect') }
  setRect(rect) { return this.call('POST', '/window/rect', rect) }
  async screenshot() { return Buffer.from(await this.call('GET', '/screenshot'), 'base64') }

  // Resolves once the script returns a truthy value in the page.
  waitForScript(script, options = {}) {
    return waitFor(() => this.execute(script), { what: script, ...options })
  }

  async close() {
    try {
      await request(this.base, 'DELETE', `/session/${this.id}`)
    } catch {
      // The window may already be gone with the process.
    }
  }
}

// The default browser of a test's desktop, in the XDG folders of `env`: it
// records each address it is given, one a line. `recorded()` reads them.
export function recordingBrowser(env) {
  const record = join(env.XDG_DATA_HOME, 'browser.txt')
  const script = join(env.XDG_DATA_HOME, 'browser.sh')
  mkdirSync(join(env.XDG_DATA_HOME, 'applications'), { recursive: true })
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true })
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$@" >> '${record}'\n`)
  chmodSync(script, 0o755)
  writeFileSync(join(env.XDG_DATA_HOME, 'applications', 'nrv-test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`)
  writeFileSync(join(env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=nrv-test-browser.desktop\nx-scheme-handler/https=nrv-test-browser.desktop\n')
  return { recorded: () => (existsSync(record) ? readFileSync(record, 'utf8').split('\n').filter(Boolean) : []) }
}
