// The tray, close-to-tray and the second-launch hand-off with the real
// executable on the test display: a window manager (openbox) turns close
// requests into WM_DELETE_WINDOW, and an XEmbed tray (trayer), started once
// the tests of a desktop without one have run, holds the icon that xdotool
// clicks.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFile, spawn } from 'node:child_process'
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { promisify } from 'node:util'

import { hangLimit, openWindow, removeFolder, within } from './lib/desktop.mjs'

const run = promisify(execFile)
const root = path.resolve(import.meta.dirname, '../..')
const program = path.join(root, 'build/norvalis-hub')
const faultTray = path.join(root, 'build/norvalis-hub-fault-tray')
const automation = path.join(root, 'build/norvalis-hub-automation')
const socketName = 'com.norvalis.desktop-sic/com.norvalis.desktop-siw'
const skip = process.env.DISPLAY ? false : 'needs DISPLAY (scripts/test.sh starts Xvfb)'

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

async function waitFor(what, probe, timeout = hangLimit) {
  const deadline = Date.now() + timeout
  for (;;) {
    const value = await probe()
    if (value) return value
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`)
    await sleep(100)
  }
}

async function x(command, ...args) {
  try {
    return (await run(command, args, { timeout: hangLimit })).stdout.trim()
  } catch (error) {
    if (error.code === 1) return (error.stdout ?? '').trim() // xdotool: nothing found
    throw error
  }
}

const helpers = []
function startHelper(command, args) {
  const child = spawn(command, args, { stdio: 'ignore' })
  child.on('error', () => {})
  helpers.push(child)
  return child
}

// One profile per test: the runtime folder holds the guard's lock and socket.
function profile() {
  const base = mkdtempSync(path.join(tmpdir(), 'nrv-tray-'))
  for (const sub of ['data', 'cache', 'run', 'elsewhere']) mkdirSync(path.join(base, sub), { mode: 0o700 })
  return {
    base,
    // Stops this profile's programs first: their helper processes may still write to the cache.
    async remove() {
      for (const proc of launched) if (proc.prof === this) await stop(proc)
      removeFolder(base)
    },
    env: {
      ...process.env,
      XDG_DATA_HOME: path.join(base, 'data'),
      XDG_CACHE_HOME: path.join(base, 'cache'),
      XDG_RUNTIME_DIR: path.join(base, 'run'),
    },
  }
}

const launched = []
function launch(prof, { binary = program, args = [], cwd = root, env = prof.env } = {}) {
  const child = spawn(binary, args, { cwd, env, stdio: ['ignore', 'ignore', 'pipe'] })
  const started = performance.now()
  let stderr = ''
  child.stderr.on('data', chunk => (stderr += chunk))
  // The time is taken at the end of the process, the result once its error
  // stream is read to the end as well.
  let ms
  child.on('exit', () => (ms = performance.now() - started))
  const exited = new Promise((resolve) => {
    child.on('close', (code, signal) => resolve({ code, signal, ms, stderr }))
  })
  const proc = { child, pid: child.pid, exited, running: true, prof }
  exited.then(() => (proc.running = false))
  launched.push(proc)
  return proc
}

async function stop(proc) {
  if (proc.running) proc.child.kill('SIGKILL')
  await proc.exited
}

async function windowType(id) {
  return x('xprop', '-id', id, '_NET_WM_WINDOW_TYPE')
}

// The process's top-level windows of the given type (NORMAL for "main").
async function windowsOf(pid, type = 'NORMAL') {
  return ofType((await x('xdotool', 'search', '--pid', String(pid))).split('\n').filter(Boolean), type)
}

async function ofType(ids, type) {
  const found = []
  for (const id of ids) if ((await windowType(id)).includes(`_NET_WM_WINDOW_TYPE_${type}`)) found.push(id)
  return found
}

// The program's shown main window (start-up may briefly make other windows).
async function mainWindow(proc) {
  return waitFor('the main window', async () => {
    for (const id of await windowsOf(proc.pid)) if (await viewable(id)) return id
    return null
  })
}

async function viewable(id) {
  return (await x('xwininfo', '-id', id)).includes('Map State: IsViewable')
}

async function minimized(id) {
  return (await x('xprop', '-id', id, '_NET_WM_STATE')).includes('_NET_WM_STATE_HIDDEN')
}

async function active(id) {
  const current = await x('xdotool', 'getactivewindow')
  return Number(current) === Number(id)
}

async function broughtForward(id) {
  return (await viewable(id)) && !(await minimized(id)) && (await active(id))
}

// Close-to-tray needs the icon on the tray, which takes it shortly after
// the window shows.
async function trayIcon(proc) {
  const id = await waitFor('the tray icon', async () => {
    const [found] = (await x('xdotool', 'search', '--all', '--pid', String(proc.pid), '--class', 'main-tray')).split('\n')
    return found && (await viewable(found)) ? found : null
  })
  const geometry = Object.fromEntries(
    (await x('xdotool', 'getwindowgeometry', '--shell', id)).split('\n').map(line => line.split('=')),
  )
  return { id, x: Number(geometry.X) + Number(geometry.WIDTH) / 2, y: Number(geometry.Y) + Number(geometry.HEIGHT) / 2 }
}

async function clickTray(icon, button) {
  await x('xdotool', 'mousemove', String(icon.x), String(icon.y), 'click', String(button))
}

// Picks an item of the open tray menu by its row (0 = "show", 1 = "quit").
async function chooseFromMenu(proc, row) {
  const menu = await waitFor('the tray menu', async () => {
    for (const id of await windowsOf(proc.pid, 'POPUP_MENU')) if (await viewable(id)) return id
    return null
  })
  const g = Object.fromEntries(
    (await x('xdotool', 'getwindowgeometry', '--shell', menu)).split('\n').map(line => line.split('=')),
  )
  const y = Number(g.Y) + (Number(g.HEIGHT) * (2 * row + 1)) / 4
  await x('xdotool', 'mousemove', String(Number(g.X) + Number(g.WIDTH) / 2), String(Math.round(y)))
  await sleep(200)
  await x('xdotool', 'click', '1')
}

async function close(id) {
  await x('wmctrl', '-i', '-c', id)
}

// Which of the processes listens on the guard's socket in this profile.
function listeners(prof, pids) {
  const socketPath = path.join(prof.env.XDG_RUNTIME_DIR, socketName)
  const inodes = new Set(
    readFileSync('/proc/net/unix', 'utf8')
      .split('\n')
      .map(line => line.trim().split(/\s+/))
      .filter(fields => fields[7] === socketPath && fields[3] === '00010000')
      .map(fields => fields[6]),
  )
  return pids.filter((pid) => {
    try {
      return readdirSync(`/proc/${pid}/fd`).some((fd) => {
        try {
          const target = readlinkSync(`/proc/${pid}/fd/${fd}`)
          return inodes.has(target.replace(/^socket:\[(\d+)\]$/, '$1'))
        } catch {
          return false
        }
      })
    } catch {
      return false
    }
  })
}

// A launch that has settled: it has ended, or it runs with its window open.
async function settled(proc) {
  if (!proc.running) return true
  return (await windowsOf(proc.pid)).length > 0
}

// A hand-over is a start, one message and its answer: a few times a start
// that ends at once (up to 10 times on a loaded machine), where one that
// waited until the sender gives up (5 s) takes some hundreds of times it.
const handOverFactor = 50

// What a start costs on this machine now, in ms: the slowest of three
// launches with no display and no instance to hand over to, each of which
// ends as soon as it has started.
async function launchThatEndsAtOnce(t) {
  const alone = profile()
  t.after(() => alone.remove())
  let slowest = 0
  for (let n = 0; n < 3; n++) {
    const result = await within(launch(alone, { env: withoutDisplay(alone.env) }).exited, 'a launch with no display')
    assert.equal(result.code, 101, result.stderr)
    slowest = Math.max(slowest, result.ms)
  }
  return slowest
}

function withoutDisplay(env) {
  const rest = { ...env }
  delete rest.DISPLAY
  delete rest.DBUS_SESSION_BUS_ADDRESS
  return rest
}

before(async () => {
  if (skip) return
  // Both helpers refuse to start when the display already has their kind.
  startHelper('openbox', ['--sm-disable'])
  await waitFor('a window manager', async () => {
    try {
      return (await run('wmctrl', ['-m'])).stdout
    } catch {
      return null
    }
  })
})

after(async () => {
  for (const proc of launched) await stop(proc)
  for (const helper of helpers) helper.kill()
})

// Plain GNOME and Wayland sessions have no XEmbed tray: no icon shows, and
// a window hidden to the tray could never come back.
describe('a desktop without a tray', { skip, concurrency: false }, () => {
  test('closing main ends the program with 0, and the next launch is the receiver again', async (t) => {
    const prof = profile()
    t.after(() => prof.remove())
    const first = launch(prof)
    const main = await mainWindow(first)
    await close(main)
    const result = await within(first.exited, 'the end of the program after its window was closed')
    assert.equal(result.code, 0, result.stderr)

    const next = launch(prof)
    await mainWindow(next)
    assert.deepEqual(listeners(prof, [next.pid]), [next.pid])
    await stop(next)
  })

  // The friends store writes its kept copy outside the task that changed it
  // and at once when the page goes; the quit must let the page go first.
  test('a write the page had put off is kept by a close that ends the program', async (t) => {
    const prof = profile()
    let pid
    t.after(async () => {
      if (pid) {
        try { process.kill(pid, 'SIGKILL') } catch {}
      }
      await prof.remove()
    })
    const friend = { friend_id: 77, friend_nickname: 'kept-on-quit', created_at: '2026-01-02T03:04:05Z' }
    const first = await openWindow(automation, { env: prof.env })
    try {
      // A public page that keeps the friends store; no backend is needed.
      await first.waitForScript('return !!document.querySelector("#__nuxt")?.__vue_app__')
      await first.execute(`document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$router.push('/gamers/someone')`)
      const store = `document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$pinia._s.get('friends')`
      await first.waitForScript(`return !!${store}`)
      // The page's timers are held from here on, as in a page too busy for
      // them: the write it puts off has not come round when the window closes.
      await first.execute(`window.setTimeout = () => 0; ${store}.$patch({ friends: [arguments[0]] })`, [friend])
      const written = await first.execute(`return localStorage.getItem('friends-store') ?? ''`)
      assert.ok(!written.includes('kept-on-quit'), `the write is still put off: ${written}`)
      const main = await waitFor('the main window', async () => {
        const ids = (await x('xdotool', 'search', '--class', 'norvalis-hub-automation')).split('\n').filter(Boolean)
        for (const id of await ofType(ids, 'NORMAL')) if (await viewable(id)) return id
        return null
      })
      pid = Number(await x('xdotool', 'getwindowpid', main))
      await close(main)
      await waitFor('the program to end', async () => {
        try {
          process.kill(pid, 0)
          return false
        } catch {
          return true
        }
      })
    } finally {
      await first.close()
    }

    const second = await openWindow(automation, { env: prof.env })
    try {
      await second.waitForScript('return !!document.querySelector("#__nuxt")?.__vue_app__')
      const kept = JSON.parse(await second.execute(`return localStorage.getItem('friends-store')`) ?? '{}')
      assert.deepEqual(kept.friends?.map(row => row.friend_nickname), ['kept-on-quit'])
    } finally {
      await second.close()
    }
  })
})

describe('tray, close-to-tray and second launch', { skip, concurrency: false }, () => {
  before(async () => {
    startHelper('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'request', '--height', '32'])
    await waitFor('the tray', async () => x('xdotool', 'search', '--class', 'trayer'))
  })

  test('closing main hides it; a second launch brings it forward and ends with 0', async (t) => {
    const prof = profile()
    t.after(() => prof.remove())
    const first = launch(prof)
    const main = await mainWindow(first)
    await waitFor('main shown', () => viewable(main))
    await trayIcon(first)

    await close(main)
    await waitFor('main hidden', async () => !(await viewable(main)))

    // Launches that end at once just before and just after it: the machine's
    // load of the same moments moves them as it moves the hand-over.
    const before = await launchThatEndsAtOnce(t)

    // From another folder, with extra arguments, and with no display or
    // session bus: the hand-over needs neither. The instance that hid its
    // window takes it: the program still runs.
    const second = launch(prof, {
      args: ['--extra', 'a|b', ''],
      cwd: path.join(prof.base, 'elsewhere'),
      env: withoutDisplay(prof.env),
    })
    const result = await within(second.exited, 'the end of the second launch')
    assert.equal(result.code, 0, result.stderr)
    const reference = Math.max(before, await launchThatEndsAtOnce(t))
    assert.equal(first.running, true, 'closing the window must not end the program')
    assert.deepEqual(await windowsOf(first.pid), [main], 'the same window, not a new one')
    const figures = `the second launch took ${result.ms.toFixed(1)} ms, a launch that ends at once ${reference.toFixed(1)} ms`
    t.diagnostic(figures)
    assert.ok(result.ms < handOverFactor * reference, `${figures}: over ${handOverFactor} ×`)
    await waitFor('main shown again and focused', () => broughtForward(main))

    // A minimized window is restored as well.
    await x('xdotool', 'windowminimize', main)
    await waitFor('main minimized', () => minimized(main))
    const third = await launch(prof, { args: ['--again'] }).exited
    assert.equal(third.code, 0, third.stderr)
    await waitFor('main restored and focused', () => broughtForward(main))

    assert.equal(first.running, true)
    assert.deepEqual(await windowsOf(first.pid), [main], 'still exactly one window')
  })

  test('the page keeps its state while the window is hidden', async (t) => {
    const prof = profile()
    const session = await openWindow(automation, { env: prof.env })
    let pid
    t.after(async () => {
      await session.close()
      if (pid) {
        try {
          process.kill(pid, 'SIGKILL')
        } catch {}
      }
      await prof.remove()
    })
    const main = await waitFor('the main window', async () => {
      const ids = (await x('xdotool', 'search', '--class', 'norvalis-hub-automation')).split('\n').filter(Boolean)
      for (const id of await ofType(ids, 'NORMAL')) if (await viewable(id)) return id
      return null
    })
    pid = Number(await x('xdotool', 'getwindowpid', main))
    await trayIcon({ pid })
    // A value only this page's script realm holds: a reload or a new page loses it.
    await session.execute('window.__kept = "still here"')

    await close(main)
    await waitFor('main hidden', async () => !(await viewable(main)))
    assert.equal(await session.execute('return window.__kept'), 'still here')

    const second = await launch(prof, { binary: automation }).exited
    assert.equal(second.code, 0, second.stderr)
    await waitFor('main shown again', () => viewable(main))
    assert.equal(await session.execute('return window.__kept'), 'still here')
  })

  test('the tray toggles main, its menu shows it, and "quit" ends with 0', async (t) => {
    const prof = profile()
    t.after(() => prof.remove())
    const first = launch(prof)
    const main = await mainWindow(first)
    await waitFor('main shown', () => viewable(main))
    const icon = await trayIcon(first)

    await clickTray(icon, 1)
    await waitFor('main hidden by the left click', async () => !(await viewable(main)))
    await clickTray(icon, 1)
    await waitFor('main shown by the left click', () => broughtForward(main))

    // The right button opens the menu and does not toggle.
    await close(main)
    await waitFor('main hidden', async () => !(await viewable(main)))
    await clickTray(icon, 3)
    await chooseFromMenu(first, 0)
    await waitFor('main shown by "show"', () => broughtForward(main))

    await clickTray(icon, 3)
    await chooseFromMenu(first, 1)
    const result = await within(first.exited, 'the end of the program after "quit"')
    assert.equal(result.code, 0, result.stderr)

    // The guard was released: the next launch is the receiver again.
    const next = launch(prof)
    await mainWindow(next)
    assert.deepEqual(listeners(prof, [next.pid]), [next.pid])
    const handedOver = await launch(prof).exited
    assert.equal(handedOver.code, 0)
    assert.equal(next.running, true)
    await stop(next)
  })

  test('twenty launches at once against a running instance all hand over', async (t) => {
    const prof = profile()
    t.after(() => prof.remove())
    const first = launch(prof)
    const main = await mainWindow(first)
    await trayIcon(first)
    await close(main)
    await waitFor('main hidden', async () => !(await viewable(main)))

    const burst = Array.from({ length: 20 }, (_, i) => launch(prof, { args: [`--n=${i}`] }))
    const results = await Promise.all(burst.map(proc => proc.exited))
    assert.deepEqual(
      results.map(r => r.code),
      Array(20).fill(0),
    )
    await waitFor('main shown', () => viewable(main))
    assert.equal(first.running, true)
    assert.deepEqual(await windowsOf(first.pid), [main])
    assert.deepEqual(listeners(prof, [first.pid]), [first.pid])
  })

  test('twenty launches at once with no instance: one receiver, the rest hand over or run plain', async (t) => {
    const prof = profile()
    t.after(() => prof.remove())
    const burst = Array.from({ length: 20 }, (_, i) => launch(prof, { args: [`--n=${i}`] }))
    await waitFor('every launch to settle', async () => (await Promise.all(burst.map(settled))).every(Boolean))

    const runningNow = burst.filter(proc => proc.running)
    const receivers = listeners(
      prof,
      runningNow.map(proc => proc.pid),
    )
    assert.equal(receivers.length, 1, 'exactly one receiver')
    for (const proc of burst.filter(p => !p.running)) assert.equal((await proc.exited).code, 0)
    const plain = runningNow.length - 1
    t.diagnostic(`plain instances in the race: ${plain} of 19`)

    // Once settled, a further launch hands over to the receiver.
    const receiver = burst.find(proc => proc.pid === receivers[0])
    const main = (await windowsOf(receiver.pid))[0]
    await trayIcon(receiver)
    await close(main)
    await waitFor('receiver hidden', async () => !(await viewable(main)))
    const further = await launch(prof).exited
    assert.equal(further.code, 0)
    await waitFor('the receiver brought forward', () => viewable(main))
    for (const proc of runningNow) await stop(proc)
  })

  test('a crashed instance leaves nothing that blocks the next launch', async (t) => {
    const prof = profile()
    t.after(() => prof.remove())
    const crashed = launch(prof)
    await mainWindow(crashed)
    crashed.child.kill('SIGKILL')
    await crashed.exited

    const next = launch(prof)
    await mainWindow(next)
    assert.equal(next.running, true)
    assert.deepEqual(listeners(prof, [next.pid]), [next.pid])
    const handedOver = await launch(prof).exited
    assert.equal(handedOver.code, 0)
  })

  test('a failing tray set-up ends with 101 after the main window was created', async (t) => {
    const prof = profile()
    t.after(() => prof.remove())
    const result = await launch(prof, { binary: faultTray }).exited
    assert.equal(result.code, 101)
    assert.match(
      result.stderr,
      /Failed to setup app: error encountered during setup hook: menu item "show" refused by the fault build \(window "main" exists\)/,
    )
  })
})
