// A small WebDriver client for WebKitWebDriver driving the real window of
// build/norvalis-hub-automation, for tests of the web client inside the shell.
import { spawn, execFileSync } from 'node:child_process'
import { mkdtempSync, mkdirSync, existsSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..')
export const automationBinary = join(process.env.NORVALIS_BUILD_DIR || join(repoRoot, 'build'), 'norvalis-hub-automation')
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

export async function waitFor(check, { timeout = 20000, what = 'condition' } = {}) {
  const end = Date.now() + timeout
  let last
  while (Date.now() < end) {
    try {
      last = await check()
      if (last) return last
    } catch (error) {
      last = error
    }
    await sleep(150)
  }
  throw new Error(`timed out waiting for ${what}: ${last instanceof Error ? last.message : JSON.stringify(last)}`)
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer()
    server.listen(0, '127.0.0.1', () => { const { port } = server.address(); server.close(() => resolve(port)) })
    server.on('error', reject)
  })
}

// The display scripts/test.sh started, or one of our own for a local run.
export async function ensureDisplay() {
  if (process.env.DISPLAY) return
  for (let n = 160; n < 200; n++) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue
    const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: 'ignore' })
    process.env.DISPLAY = `:${n}`
    process.on('exit', () => xvfb.kill())
    await waitFor(() => { execFileSync('xdpyinfo', { stdio: 'ignore' }); return true }, { what: 'Xvfb' })
    return
  }
  throw new Error('no free display')
}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body ? { 'Content-Type': 'application/json' } : {},
    body: body ? JSON.stringify(body) : undefined,
  })
  const payload = await response.json()
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(payload.value)}`)
  return payload.value
}

// Starts WebKitWebDriver and one automated window with empty browser storage.
export async function startWindow() {
  await ensureDisplay()
  const home = mkdtempSync(join(tmpdir(), 'nrv-web-'))
  const env = { XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config') }
  for (const dir of Object.values(env)) mkdirSync(dir, { recursive: true })
  const port = await freePort()
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' })
  const base = `http://127.0.0.1:${port}`
  await waitFor(async () => (await fetch(`${base}/status`)).ok, { what: 'WebKitWebDriver' })
  // WebKitWebDriver starts the browser with its own environment: pass ours through env(1).
  const args = [...Object.entries(env).map(([k, v]) => `${k}=${v}`), automationBinary]
  const { sessionId } = await request(base, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: '/usr/bin/env', args } } },
  })
  const call = (method, path, body) => request(base, method, `/session/${sessionId}${path}`, body)
  return {
    url: () => call('GET', '/url'),
    title: () => call('GET', '/title'),
    navigate: url => call('POST', '/url', { url }),
    execute: (script, args = []) => call('POST', '/execute/sync', { script, args }),
    screenshot: async () => Buffer.from(await call('GET', '/screenshot'), 'base64'),
    waitForScript(script, options = {}) { return waitFor(() => this.execute(script), { what: script, ...options }) },
    async close() {
      try { await request(base, 'DELETE', `/session/${sessionId}`) } catch {}
      driver.kill()
      rmSync(home, { recursive: true, force: true })
    },
  }
}
