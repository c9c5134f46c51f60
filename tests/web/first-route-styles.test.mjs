// The first route loads only its own style rules; a page past it shows only
// once the sheet with the rest has loaded, and a direct load of such a page
// gets it too.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, waitForPath, until } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world } = suite

const laterSheet = /\/_nuxt\/later\.[^/]+\.css$/
const linked = page => page.evaluate(() => [...document.styleSheets].map(s => s.href).filter(Boolean))

test('the sign-in page asks for no later sheet; a move to another page waits for it, then shows the page with it linked', async () => {
  const page = await world.page()
  try {
    const asked = []
    page.on('request', (r) => { if (laterSheet.test(new URL(r.url()).pathname)) asked.push(r.url()) })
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

test('the sign-in picture: the 1216 px rendition in a window up to 800 px tall at 1×, the full one beyond', async () => {
  const cases = [
    [{ viewport: { width: 1280, height: 800 } }, '/img/walls/7-1216.jpeg'],
    [{ viewport: { width: 1280, height: 801 } }, '/img/walls/7.jpeg'],
    [{ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2 }, '/img/walls/7.jpeg'],
  ]
  for (const [context, expected] of cases) {
    const page = await world.page({ context })
    try {
      const pictures = []
      page.on('request', (r) => { if (r.url().includes('/img/walls/')) pictures.push(new URL(r.url()).pathname) })
      await open(page, world.web.url, '/account/auth')
      await page.locator('.sign-in__picture').waitFor()
      await until(() => pictures.length > 0, 'the picture to be asked for')
      assert.deepEqual(pictures, [expected], JSON.stringify(context))
    } finally {
      await page.close()
    }
  }
})
