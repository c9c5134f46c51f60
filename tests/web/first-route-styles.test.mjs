// The first route loads only its own style rules; a page past it shows only
// once the sheet with the rest has loaded, and a direct load of such a page
// gets it too.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { startWorld, open, waitForPath, until } from './lib/browser.mjs'

let world
before(async () => { world = await startWorld() })
after(async () => { await world?.close() })

const laterSheet = /\/_nuxt\/later\.[^/]+\.css$/
const linked = page => page.evaluate(() => [...document.styleSheets].map(s => s.href).filter(Boolean))

test('the sign-in page asks for no later sheet; a move to another page waits for it, then shows the page with it linked', async () => {
  const page = await world.page()
  try {
    const asked = []
    page.on('request', r => { if (laterSheet.test(new URL(r.url()).pathname)) asked.push(r.url()) })
    await open(page, world.web.url, '/')
    await waitForPath(page, '/account/auth')
    assert.deepEqual(asked, [])
    assert.ok(!(await linked(page)).some(href => laterSheet.test(new URL(href).pathname)))

    let release
    const held = new Promise((resolve) => { release = resolve })
    await page.route(laterSheet, async (route) => { await held; await route.continue() })
    await page.evaluate(() => { document.querySelector('#__nuxt').__vue_app__.config.globalProperties.$router.push('/about') })
    await until(() => asked.length === 1, 'the later sheet to be asked for')
    // Held: the move has not happened yet.
    await page.waitForTimeout(300)
    assert.equal(new URL(page.url()).pathname, '/account/auth')
    release()
    await waitForPath(page, '/about')
    assert.ok((await linked(page)).some(href => laterSheet.test(new URL(href).pathname)))
    assert.equal(asked.length, 1)
  } finally {
    await page.close()
  }
})

test('a page past the first route loaded directly comes with the later sheet', async () => {
  const page = await world.page()
  try {
    await open(page, world.web.url, '/about')
    assert.ok((await linked(page)).some(href => laterSheet.test(new URL(href).pathname)))
  } finally {
    await page.close()
  }
})
