// The left bar's night switch where the player meets it: each state drawn
// with a glyph of its own, and quick flips whose answers come back out of
// order, the answer to the latest flip deciding.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { routeTo, seedSession } from './lib/browser.mjs'

const suite = pageSuite()

const USER = '/api/account/user/'
const nightSwitch = page => page.getByTestId('night-switch')
const dark = page => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve(document.body.classList.contains('black-theme')))))

async function member() {
  const page = await suite.page()
  await suite.open(page, '/games', { token: suite.fixture.state.tokens.regular })
  await page.getByTestId('user-card').waitFor()
  return page
}

// What the switch's icon draws: its glyph and the face it takes it from.
const drawnIcon = page => nightSwitch(page).locator('.p-button-icon').evaluate((icon) => {
  const style = getComputedStyle(icon, '::before')
  return { classes: icon.className, glyph: `${style.content} ${style.fontFamily} ${style.fontWeight}` }
})

test('the lit and the unlit bulb are two glyphs', async () => {
  const page = await member()
  const off = await drawnIcon(page)
  await nightSwitch(page).click()
  await suite.until(() => dark(page), 'the night theme')
  const on = await drawnIcon(page)
  assert.match(off.classes, /fa-lightbulb-on/)
  assert.doesNotMatch(on.classes, /fa-lightbulb-on/)
  assert.notEqual(on.glyph, off.glyph)
})

test('reached by Tab, the switch shows a mark of its own and tells its name', async () => {
  const page = await member()
  await page.evaluate(() => document.fonts.ready.then(() => true))
  const box = await nightSwitch(page).boundingBox()
  // The switch with room around it for a ring.
  const around = { x: box.x - 8, y: box.y - 8, width: box.width + 16, height: box.height + 16 }
  const unfocused = await page.screenshot({ clip: around })
  const onSwitch = () => page.evaluate(() => document.activeElement?.closest('[data-testid="night-switch"]') !== null)
  for (let presses = 0; !(await onSwitch()); presses++) {
    assert.ok(presses < 5, 'the switch among the first stops of the keyboard')
    await page.keyboard.press('Tab')
  }
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Ночная тема')
  const focused = await page.screenshot({ clip: around })
  assert.ok(!focused.equals(unfocused), 'the focused switch is drawn otherwise')
})

test('off, on, off, on: the first write failing last leaves the theme dark', async () => {
  const page = await member()
  const answered = (nightmode, status) => page.waitForResponse(r => r.url().endsWith(USER) && r.request().method() === 'PATCH'
    && r.request().postDataJSON()?.nightmode === nightmode && r.status() === status)
  await suite.fixture.control('delay', { method: 'PATCH', path: USER, hold: true, times: 1 })
  await nightSwitch(page).click()
  await suite.until(() => suite.sent('PATCH', USER).length === 1, 'the first write')
  for (const nightmode of [false, true]) {
    const answer = answered(nightmode, 200)
    await nightSwitch(page).click()
    await answer
  }
  assert.equal(await dark(page), true)

  // Only now does the first write answer, and it fails.
  await suite.fixture.control('fail', { method: 'PATCH', path: USER, status: 500, times: 1 })
  const errors = () => suite.consoleLines.filter(l => l.type === 'error' && l.text.startsWith('Error:')).length
  const before = errors()
  const failure = answered(true, 500)
  await suite.fixture.control('release', { path: USER })
  await failure
  await suite.until(() => errors() > before, 'the failure logged')
  assert.equal(await dark(page), true)
  assert.match(await nightSwitch(page).getAttribute('class'), /p-highlight/)
  assert.equal(suite.sent('PATCH', USER).length, 3)
  assert.equal(suite.fixture.state.users.regular.nightmode, true)
})

// The bar is drawn before the layout's account record arrives; a flip made
// then is the player's choice, which the record read before it does not undo.
test('a flip made before the first account record: the switch keeps night, the record read earlier changes nothing', async () => {
  await suite.fixture.control('delay', { method: 'GET', path: USER, hold: true, times: 1 })
  await suite.fixture.control('delay', { method: 'PATCH', path: USER, hold: true, times: 1 })
  const page = await suite.page()
  await seedSession(page, suite.fixture.state.tokens.regular)
  await page.goto(`${suite.url}/games`)
  await nightSwitch(page).click()
  // The record, as the backend held it before the write, arrives now. (The
  // browser may keep the write back until the read of the same address is
  // in; the write is held either way.)
  await suite.fixture.control('release', { path: USER, method: 'GET' })
  await page.getByTestId('user-card').waitFor()
  assert.match(await nightSwitch(page).getAttribute('class'), /p-highlight/)
  assert.equal(await dark(page), true)
  await suite.until(() => suite.sent('PATCH', USER).length === 1, 'the write')
  const answered = page.waitForResponse(r => r.url().endsWith(USER) && r.request().method() === 'PATCH')
  await suite.fixture.control('release', { path: USER, method: 'PATCH' })
  await answered
  assert.equal(suite.fixture.state.users.regular.nightmode, true)
  assert.match(await nightSwitch(page).getAttribute('class'), /p-highlight/)
  assert.equal(suite.sent('PATCH', USER).length, 1)
})

// A bar that is gone (a page without it) and drawn again shows what the
// account holds, not a value whose write had not answered when it went.
test('the switch drawn again after a page without the bar shows what the account holds', async () => {
  for (const [status, night] of [[500, false], [200, true]]) {
    await suite.reset()
    const page = await member()
    await suite.fixture.control('delay', { method: 'PATCH', path: USER, hold: true, times: 1 })
    if (status !== 200) await suite.fixture.control('fail', { method: 'PATCH', path: USER, status, times: 1 })
    await nightSwitch(page).click()
    await suite.until(() => suite.sent('PATCH', USER).length === 1, 'the write')
    await routeTo(page, '/subscription')
    await page.getByTestId('left-bar').waitFor({ state: 'detached' })
    const answered = page.waitForResponse(r => r.url().endsWith(USER) && r.request().method() === 'PATCH')
    await suite.fixture.control('release', { path: USER })
    assert.equal((await answered).status(), status)
    await routeTo(page, '/games')
    await page.getByTestId('user-card').waitFor()
    assert.equal(/p-highlight/.test(await nightSwitch(page).getAttribute('class')), night, `${status}: the switch`)
    assert.equal(await dark(page), night, `${status}: the theme`)
    assert.equal(suite.fixture.state.users.regular.nightmode, night, `${status}: the account`)
  }
})
