// Start-up benchmark of the desktop client against Chromium in app mode on the
// same built web client (see scripts/bench.sh). Every run gets a virtual
// display of its own; the frame probe starts the program and reads what
// reaches the screen. Runs of the two sides alternate, cold (a fresh profile)
// and warm (a profile that earlier runs have filled).
import { spawn, spawnSync } from 'node:child_process'
import { createServer } from 'node:http'
import { createHash } from 'node:crypto'
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs'
import { extname, join } from 'node:path'
import { brotliCompressSync, constants } from 'node:zlib'
import { resolvePath, publicDir } from '../../tests/web/lib/static-server.mjs'
import { measureFirstRoute } from '../../tests/web/budget.mjs'

const root = join(import.meta.dirname, '..', '..')
const options = {
  runs: Number(process.env.NRV_BENCH_RUNS ?? 12),
  exitRuns: Number(process.env.NRV_BENCH_EXIT_RUNS ?? 30),
  shell: process.env.NRV_BENCH_SHELL ?? join(root, 'build/norvalis-hub'),
  chromium: process.env.NRV_BENCH_CHROMIUM ?? '/usr/bin/chromium',
  work: process.env.NRV_BENCH_DIR ?? '/tmp/norvalis-bench',
  probe: process.env.NRV_BENCH_PROBE ?? join(root, 'build/bench/frame_probe'),
  // An earlier build of the shell, measured as a third side ("baseline").
  baseline: process.env.NRV_BENCH_BASELINE,
  sides: (process.env.NRV_BENCH_SIDES ?? (process.env.NRV_BENCH_BASELINE ? 'shell,baseline,chromium' : 'shell,chromium')).split(','),
  modes: (process.env.NRV_BENCH_MODES ?? 'cold,warm').split(','),
  chromiumArgs: (process.env.NRV_BENCH_CHROMIUM_ARGS ?? '').split(/\s+/).filter(Boolean),
  // A session bus for both sides, as every desktop has one ("0": none, as on a
  // bare X server, where GLib starts one per program through dbus-launch).
  sessionBus: process.env.NRV_BENCH_SESSION_BUS !== '0',
  // Extra environment of the shell's runs, to compare its drawing paths
  // (for example NRV_BENCH_SHELL_ENV=WEBKIT_DISABLE_COMPOSITING_MODE=1).
  shellEnv: Object.fromEntries((process.env.NRV_BENCH_SHELL_ENV ?? '').split(/\s+/).filter(Boolean)
    .map(pair => [pair.slice(0, pair.indexOf('=')), pair.slice(pair.indexOf('=') + 1)])),
}
const width = 1280
const height = 800
// The sign-in page's text column: the left part of the window beside the
// picture, away from the window's edges.
const textRegion = '0.02,0.1,0.4,0.9'
const settleMs = 2000
const holdMs = 5000

// The peer's server: a static host as one would set it up for this client, with
// Brotli and hashed build files cached for good.
const textTypes = new Set(['.html', '.js', '.css', '.json', '.svg', '.txt', '.xml'])
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.png': 'image/png', '.jpeg': 'image/jpeg', '.jpg': 'image/jpeg', '.svg': 'image/svg+xml', '.woff2': 'font/woff2',
  '.ico': 'image/x-icon', '.txt': 'text/plain', '.xml': 'application/xml',
}
export async function startPeerServer() {
  const cache = new Map()
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://peer')
    const file = await resolvePath(url.pathname)
    if (!file) { res.writeHead(404); return res.end() }
    let entry = cache.get(file)
    if (!entry) {
      const bytes = readFileSync(file)
      const compress = textTypes.has(extname(file))
      entry = {
        bytes: compress ? brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }) : bytes,
        encoding: compress ? 'br' : null,
        etag: `"${createHash('sha1').update(bytes).digest('hex').slice(0, 16)}"`,
      }
      cache.set(file, entry)
    }
    const headers = {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': url.pathname.startsWith('/_nuxt/') ? 'public, max-age=31536000, immutable' : 'no-cache',
      'ETag': entry.etag,
    }
    if (req.headers['if-none-match'] === entry.etag) { res.writeHead(304, headers); return res.end() }
    if (entry.encoding) headers['Content-Encoding'] = entry.encoding
    res.writeHead(200, headers)
    res.end(entry.bytes)
  })
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve))
  // Fill the cache before the first run, so no run waits on the compression.
  for (const path of ['/', '/account/auth']) await fetch(`http://127.0.0.1:${server.address().port}${path}`)
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() }
}

function freeDisplay() {
  for (let n = 200; n < 400; n++) {
    if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) return n
  }
  throw new Error('no free display number')
}

async function startDisplay(dir) {
  const number = freeDisplay()
  mkdirSync(dir, { recursive: true })
  const xvfb = spawn('Xvfb', [`:${number}`, '-screen', '0', `${width}x${height}x24`, '-fbdir', dir, '-nolisten', 'tcp', '-br'],
    { stdio: 'ignore' })
  currentDisplay = xvfb
  const fb = join(dir, 'Xvfb_screen0')
  for (let i = 0; i < 100; i++) {
    if (existsSync(`/tmp/.X11-unix/X${number}`) && existsSync(fb)) break
    await new Promise(resolve => setTimeout(resolve, 50))
  }
  // A moment for the server to take connections after it made its socket.
  await new Promise(resolve => setTimeout(resolve, 200))
  return {
    display: `:${number}`,
    fb,
    close: () => new Promise((resolve) => { xvfb.once('exit', resolve); xvfb.kill() }),
  }
}

function profileDir(side, mode, run) {
  return join(options.work, 'profiles', mode === 'cold' ? `${side}-cold-${run}` : `${side}-warm`)
}

function command(side, profile, peerUrl) {
  if (side === 'shell' || side === 'baseline') {
    const env = {
      XDG_DATA_HOME: join(profile, 'data'), XDG_CACHE_HOME: join(profile, 'cache'),
      XDG_CONFIG_HOME: join(profile, 'config'), XDG_RUNTIME_DIR: join(profile, 'runtime'), ...options.shellEnv,
    }
    for (const dir of Object.values(env)) if (dir.startsWith(profile)) mkdirSync(dir, { recursive: true, mode: 0o700 })
    return { argv: [side === 'shell' ? options.shell : options.baseline], env }
  }
  return {
    argv: [options.chromium, `--app=${peerUrl}`, `--user-data-dir=${profile}`, '--no-sandbox',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      // Its bar about --no-sandbox stays above the text region (--test-type,
      // which hides it, keeps the page from drawing here).
      '--no-default-browser-check', '--password-store=basic', `--window-size=${width},${height}`,
      '--window-position=0,0', ...options.chromiumArgs],
    env: { XDG_CONFIG_HOME: join(profile, 'xdg-config'), XDG_CACHE_HOME: join(profile, 'xdg-cache') },
  }
}

async function measure(side, mode, run, peerUrl) {
  const profile = profileDir(side, mode, run)
  if (mode === 'cold') rmSync(profile, { recursive: true, force: true })
  mkdirSync(profile, { recursive: true })
  const screen = await startDisplay(join(options.work, 'screens', `${side}-${mode}-${run}`))
  try {
    const { argv, env } = command(side, profile, peerUrl)
    // Not spawnSync: the peer's server answers from this process meanwhile.
    const result = await runProbe(options.probe, [screen.fb, String(settleMs), String(holdMs), '30000', '--', ...argv], {
      ...cleanEnv(), ...env, ...busEnv, DISPLAY: screen.display, NRV_TEXT_REGION: textRegion,
      // The last screen of each run, to look at when a figure is odd.
      NRV_PROBE_SCREEN: join(options.work, `last-${side}-${mode}.ppm`),
    })
    const line = result.stdout.trim().split('\n').pop()
    if (result.status !== 0 || !line?.startsWith('{')) throw new Error(`probe failed: ${result.stderr}`)
    return JSON.parse(line)
  } finally {
    await screen.close()
    rmSync(screen.fb, { force: true })
    if (mode === 'cold') rmSync(profile, { recursive: true, force: true })
  }
}

let current = null
let currentDisplay = null
let busEnv = {}
let currentBus = null

// One session bus for the whole benchmark, like a desktop session's: services
// it starts on demand (the accessibility bus) stay up from run to run.
async function startSessionBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] })
  const address = await new Promise((resolve, reject) => {
    let text = ''
    bus.stdout.on('data', (chunk) => {
      text += chunk
      if (text.includes('\n')) resolve(text.trim())
    })
    bus.once('error', reject)
    bus.once('exit', () => reject(new Error('dbus-daemon ended before it gave its address')))
  })
  currentBus = bus
  return { address, close: () => bus.kill() }
}
function runProbe(file, args, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(file, args, { env, stdio: ['ignore', 'pipe', 'pipe'] })
    current = child
    let stdout = ''
    let stderr = ''
    child.stdout.on('data', (chunk) => { stdout += chunk })
    child.stderr.on('data', (chunk) => { stderr += chunk })
    child.on('error', reject)
    child.on('close', (status) => { current = null; resolve({ status, stdout, stderr }) })
  })
}

// An interrupted benchmark ends its probe, which ends the program it watches.
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    current?.kill('SIGTERM')
    currentDisplay?.kill()
    currentBus?.kill()
    setTimeout(() => process.exit(130), 500)
  })
}

function cleanEnv() {
  const env = { ...process.env }
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'XDG_RUNTIME_DIR', 'DBUS_SESSION_BUS_ADDRESS']) delete env[name]
  return env
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b)
  const middle = sorted.length >> 1
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2
}

function summary(values) {
  const valid = values.filter(v => Number.isFinite(v) && v >= 0)
  if (valid.length === 0) return null
  return { median: median(valid), min: Math.min(...valid), max: Math.max(...valid), n: valid.length }
}

const format = (s, unit) => s ? `${s.median.toFixed(unit === 'MB' ? 1 : 0)} ${unit} (${s.min.toFixed(unit === 'MB' ? 1 : 0)}–${s.max.toFixed(unit === 'MB' ? 1 : 0)}, n=${s.n})` : 'n/a'

async function main() {
  mkdirSync(options.work, { recursive: true })
  for (const file of [options.probe, options.shell]) if (!existsSync(file)) throw new Error(`missing ${file}`)
  if (!existsSync(join(publicDir, 'index.html'))) throw new Error('the built web client is missing (.output/public)')
  const peer = await startPeerServer()
  const bus = options.sessionBus ? await startSessionBus() : null
  if (bus) busEnv = { DBUS_SESSION_BUS_ADDRESS: bus.address }
  const results = []
  try {
    // One unmeasured run fills each warm profile.
    if (options.modes.includes('warm')) {
      for (const side of options.sides) {
        rmSync(profileDir(side, 'warm'), { recursive: true, force: true })
        await measure(side, 'warm', 0, peer.url)
      }
    }
    for (let run = 1; run <= options.runs; run++) {
      // The side that goes first alternates from run to run.
      const sides = run % 2 ? options.sides : [...options.sides].reverse()
      for (const mode of options.modes) {
        for (const side of sides) {
          const r = await measure(side, mode, run, peer.url)
          results.push({ side, mode, run, ...r })
          console.log(`run ${run} ${mode} ${side}: map ${r.map} ms, text ${r.text} ms, drawn ${r.drawn} ms, longest task ${r.longestTask} ms (at ${r.longestTaskAt}, ${r.longestAfterStart} after start-up), PSS ${(r.pssKiB / 1024).toFixed(0)} MB in ${r.processes} processes`)
        }
      }
    }
  } finally {
    peer.close()
    bus?.close()
  }

  const exitTimes = options.exitRuns > 0
    ? exitWithoutDisplay(Object.fromEntries(['shell', 'baseline']
        .filter(side => options.sides.includes(side)).map(side => [side, side === 'shell' ? options.shell : options.baseline])))
    : {}

  console.log('\n==> Medians (range, runs) and ratios of the medians')
  const rows = [
    ['window on screen', 'map', 'ms'], ['sign-in text on screen', 'text', 'ms'], ['page fully drawn', 'drawn', 'ms'],
    ['longest main-thread task', 'longestTask', 'ms'], ['  … after its start-up', 'longestAfterStart', 'ms'], ['PSS of the tree', 'pss', 'MB'], ['processes', 'processes', ''],
  ]
  for (const mode of options.modes) {
    for (const [label, key, unit] of rows) {
      const per = Object.fromEntries(options.sides.map(side => [side, summary(results
        .filter(r => r.side === side && r.mode === mode)
        .map(r => key === 'pss' ? r.pssKiB / 1024 : r[key]))]))
      const ratio = ['shell', 'baseline'].filter(side => per[side] && per.chromium?.median > 0)
        .map(side => `  ${side}/chromium ${(per[side].median / per.chromium.median).toFixed(2)}`).join('')
      console.log(`${mode.padEnd(5)} ${label.padEnd(26)} ${options.sides.map(side => `${side} ${format(per[side], unit)}`).join('   ')}${ratio}`)
    }
  }
  for (const [side, times] of Object.entries(exitTimes)) {
    console.log(`exit without a display (${side}): wall ${format(summary(times.map(t => t.wall)), 'ms')}, CPU ${format(summary(times.map(t => t.cpu)), 'ms')}`)
  }
  if (exitTimes.shell && exitTimes.baseline) {
    const m = key => median(exitTimes.shell.map(t => t[key])) / median(exitTimes.baseline.map(t => t[key]))
    console.log(`exit without a display, shell/baseline: wall ${m('wall').toFixed(2)}, CPU ${m('cpu').toFixed(2)}`)
  }
  const size = await measureFirstRoute()
  const kb = n => (n / 1024).toFixed(1)
  console.log(`first route: ${size.files} files, JS ${kb(size.js)} KiB + CSS ${kb(size.css)} KiB = ${kb(size.total)} KiB Brotli`)
}

// The whole process with no display: start-up up to the display check, the
// builds taking turns.
function exitWithoutDisplay(executables) {
  const runtime = join(options.work, 'no-display')
  rmSync(runtime, { recursive: true, force: true })
  mkdirSync(runtime, { recursive: true, mode: 0o700 })
  const env = { ...cleanEnv(), XDG_RUNTIME_DIR: runtime, XDG_DATA_HOME: runtime, XDG_CACHE_HOME: runtime }
  const times = Object.fromEntries(Object.keys(executables).map(side => [side, []]))
  for (let i = 0; i < options.exitRuns; i++) {
    for (const [side, executable] of Object.entries(executables)) {
      const result = spawnSync(options.probe, ['--times', '1', '--', executable], { env, encoding: 'utf8' })
      if (result.status !== 0) throw new Error(`probe failed: ${result.stderr}`)
      times[side].push(...JSON.parse(result.stdout.trim().split('\n').pop()))
    }
  }
  return times
}

if (import.meta.url === `file://${process.argv[1]}`) await main()
