// Debian's Chromium headless shell (the browser's engine without its windows
// and their own renderers: about a third less processor time a page), driven
// by playwright-core, with a fresh profile per launch; and the usual set-up
// of a page test: fixture backend, static server of the built client, and
// console capture.
import { chromium } from 'playwright-core'
import { join } from 'node:path'
import { readFileSync, existsSync } from 'node:fs'
import { startFixture } from '../../fixture-backend/server.mjs'
import { startStaticServer } from './static-server.mjs'

const args = ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run']

const chromiumBinary = '/usr/bin/chromium-headless-shell'

// How long a wait for something that must happen may take: only a hang
// reaches it, however busy the machine. It is the default of every wait, the
// browser's own included (set on each context below); a wait for something
// that must NOT happen takes a short time of its own.
export const HANG = 120_000

export const shellEmulation = join(import.meta.dirname, 'shell-emulation.js')
// The page script the shell serves, written by the shell build.
export const pageScriptFile = join(process.env.NORVALIS_BUILD_DIR || join(import.meta.dirname, '..', '..', '..', 'build'),
  'tests', 'page-script.json')

// The emulation's message handler first, then the shell's own page script.
let shellInitScript
function shellScript() {
  if (!shellInitScript) {
    if (!existsSync(pageScriptFile)) {
      throw new Error(`${pageScriptFile} is missing: build the shell first (ninja -C build page_script)`)
    }
    const shell = JSON.parse(readFileSync(pageScriptFile, 'utf8'))
    shellInitScript = `${readFileSync(shellEmulation, 'utf8')}\ninstallShellEmulation(${JSON.stringify(shell)});\n${shell.script}`
  }
  return shellInitScript
}

// `settings(fixtureUrl)` gives further runtime settings of the shell's block.
export async function startWorld({ settings = () => ({}) } = {}) {
  const fixture = await startFixture()
  // The analytics counter's tag script comes from the fixture, never from outside.
  const web = await startStaticServer({
    apiBase: fixture.url,
    fixtureState: fixture.state,
    settings: { analyticsCounterId: '10000001', analyticsTagUrl: `${fixture.url}/__analytics/tag.js`, ...settings(fixture.url) },
  })
  // Playwright starts the browser with a fresh temporary profile of its own.
  const browser = await chromium.launch({ executablePath: chromiumBinary, headless: true, args })
  const consoleLines = []
  return {
    fixture,
    web,
    browser,
    consoleLines,
    // A page in a context of its own (empty storage); `shell` adds the
    // desktop shell's bridge object, `context` further options of the browser
    // context (viewport, user agent). Closing the page closes its context.
    async page({ shell = false, context: contextOptions = {} } = {}) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...contextOptions })
      context.setDefaultTimeout(HANG)
      context.on('console', msg => consoleLines.push({ type: msg.type(), text: msg.text(), url: msg.page()?.url() }))
      // Opening a page has no timeout of its own: a renderer that never
      // starts would hold the test for good.
      let timer
      const page = await Promise.race([
        context.newPage(),
        new Promise((resolve, reject) => { timer = setTimeout(() => reject(new Error('the browser opened no page in 60 s')), 60000) }),
      ]).finally(() => clearTimeout(timer))
      page.on('close', () => { context.close().catch(() => {}) })
      // Chromium can take a close that races a navigation's commit and never
      // close the page (page.close() then waits for good): give it 5 s, then
      // close the page's context, which ends every page in it.
      const closePage = page.close.bind(page)
      page.close = async (options) => {
        let timer
        const closed = await Promise.race([
          closePage(options).then(() => true, () => true),
          new Promise((resolve) => { timer = setTimeout(() => resolve(false), 5000) }),
        ]).finally(() => clearTimeout(timer))
        if (!closed) await context.close().catch(() => {})
      }
      if (shell) await page.addInitScript({ content: shellScript() })
      return page
    },
    async close() {
      await browser.close()
      await web.close()
      await fixture.close()
    },
  }
}

// Opens a client address and waits until the app has mounted and routed.
export async function open(page, base, path) {
  await page.goto(base + path)
  await page.waitForFunction(() => document.querySelector('#__nuxt')?.childElementCount > 0)
  await page.waitForLoadState('networkidle')
}

// Stores a session in the page's localStorage before the client's first load
// (once: later loads see whatever the client made of it).
export async function seedSession(page, token, { isAuthenticated = true } = {}) {
  await page.addInitScript(([t, flag]) => {
    if (sessionStorage.getItem('__seeded')) return
    sessionStorage.setItem('__seeded', '1')
    localStorage.setItem('auth', JSON.stringify({ isAuthenticated: flag, accessToken: t }))
  }, [token, isAuthenticated])
}

// Moves the client's router to this path, as a link inside the page does;
// settles once the move has.
// Every window.open of the page is noted in its session storage, which
// outlives page loads, and opens nothing; `windowsOpened` reads the notes.
export const recordWindowOpens = page => page.addInitScript(() => {
  window.open = (...args) => {
    sessionStorage.setItem('__opened', JSON.stringify([...JSON.parse(sessionStorage.getItem('__opened') ?? '[]'), args]))
    return null
  }
})
export const windowsOpened = page => page.evaluate(() => JSON.parse(sessionStorage.getItem('__opened') ?? '[]'))

export const routeTo = (page, path) => page.evaluate(p => document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$router.push(p), path)

// Waits until the client's router has moved the page to this path.
export function waitForPath(page, path) {
  return page.waitForFunction(p => location.pathname === p, path)
}

// Polls `check` until it gives a true value, for `timeout` ms at most: that
// value, or undefined when the time ran out. The first looks come quickly,
// for what is nearly there; later ones every 25 ms.
async function poll(check, timeout) {
  const end = Date.now() + timeout
  for (let look = 1; Date.now() < end; look++) {
    const value = await check()
    if (value) return value
    await new Promise(r => setTimeout(r, Math.min(25, 5 * look)))
  }
  return undefined
}

// Polls a check of the test's own side (the fixture's records, a page query)
// until it holds, and gives its value; fails after `timeout` ms.
export async function until(check, what, timeout = HANG) {
  const value = await poll(check, timeout)
  if (!value) throw new Error(`timed out waiting for ${what}`)
  return value
}

// Reads until `done(reading)` holds and gives the last reading either way,
// so that the caller's comparison shows what the page last gave.
export async function readUntil(read, done, timeout = HANG) {
  let reading
  await poll(async () => done(reading = await read()), timeout)
  return reading
}

// The same without a name for what is awaited.
export const waitFor = (check, timeout = HANG) => until(check, 'a condition', timeout)
