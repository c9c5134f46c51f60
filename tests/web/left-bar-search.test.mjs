// The open global search takes over the left bar, in a wide window and on a
// phone's bottom sheet: the card, the menu and the bottom block give way to
// the hits while the player searches, and come back when the panel closes.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite } from './lib/suite.mjs'
import { waitForPath } from './lib/browser.mjs'

const suite = pageSuite()

const phone = {
  viewport: { width: 390, height: 844 },
  userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
  isMobile: true,
  hasTouch: true,
}
const widths = [['1280 px', {}], ['390 px', phone]]

const leftBar = page => page.locator('[data-testid="left-bar"]')
const box = page => page.getByTestId('global-search-input')
const panel = page => page.getByTestId('global-search-panel')
const taken = page => ({
  card: leftBar(page).locator('[data-testid="user-card"]'),
  menu: leftBar(page).locator('nav.menu'),
  bottom: leftBar(page).locator('[data-testid="left-bar-bottom"]'),
})
const headerLevel = page => leftBar(page).locator('.left-bar-header').evaluate(e => getComputedStyle(e).zIndex)

async function memberOn(path, context) {
  const page = await suite.page({ context })
  await suite.open(page, path, { token: suite.fixture.state.tokens.regular })
  await leftBar(page).locator('[data-testid="user-card"]').waitFor({ state: 'attached' })
  if (context.isMobile) {
    await page.getByTestId('menu-button').click()
    await page.waitForFunction(() => document.querySelector('[data-testid="left-bar"]').getBoundingClientRect().top < 100)
  }
  return page
}

async function assertShown(page, shown, what) {
  for (const [name, part] of Object.entries(taken(page))) {
    await part.waitFor({ state: shown ? 'visible' : 'hidden' })
    assert.equal(await part.isVisible(), shown, `${what}: ${name}`)
  }
}

test('while the box has focus the hits take the place of the card, the menu and the bottom block', async () => {
  for (const [width, context] of widths) {
    const page = await memberOn('/user/library', context)
    await assertShown(page, true, `${width}, before`)
    assert.equal(await headerLevel(page), '6', width)

    await box(page).click()
    await panel(page).waitFor()
    await assertShown(page, false, `${width}, focused`)
    assert.equal(await headerLevel(page), '7', width)
    await box(page).pressSequentially('hal')
    await page.getByTestId('global-search-hit').first().waitFor()
    await assertShown(page, false, `${width}, hits`)

    await box(page).press('Escape')
    await panel(page).waitFor({ state: 'detached' })
    await assertShown(page, true, `${width}, closed by Esc`)
    assert.equal(await headerLevel(page), '6', width)

    // A lost focus closes it too.
    await box(page).click()
    await assertShown(page, false, `${width}, focused again`)
    await page.getByText('Твой уголок Геймера').click()
    await panel(page).waitFor({ state: 'detached' })
    await assertShown(page, true, `${width}, closed by a click elsewhere`)
  }
})

test('on a phone, choosing a hit closes the sheet also when it opens no other page', async () => {
  const cases = [
    ['another page', { type: 'game', id: 7, url: '/games/7', image: '', title: 'Северный предел' }, '/games/7'],
    ['the page on show', { type: 'game', id: 1, url: '/user/library', image: '', title: 'Библиотека' }, '/user/library'],
    ['an address the search refuses', { type: 'game', id: 9, url: 'https://evil.example', image: '', title: 'Приманка' }, '/user/library'],
  ]
  for (const [name, hit, path] of cases) {
    const page = await memberOn('/user/library', phone)
    await suite.fixture.control('search-hits', { results: [hit] })
    await box(page).click()
    await box(page).pressSequentially('ab')
    await page.getByTestId('global-search-hit').click()
    await page.getByTestId('mobile-backdrop').waitFor({ state: 'detached' })
    await waitForPath(page, path)
    assert.doesNotMatch(await leftBar(page).getAttribute('class'), /mobile-visible/, name)
    await assertShown(page, true, name)
    await page.close()
  }
})

// Focus passing through the box is not a search: the keyboard goes on into
// the card and the menu, and leaving the box by Tab gives the bar back.
test('Tab from the top of the dashboard passes the box without opening it and reaches every entry of the menu in order', async () => {
  const page = await memberOn('/user/dashboard', {})
  const entries = await leftBar(page).locator('nav.menu .menu-group-header, nav.menu .menu-item').allInnerTexts()
  assert.ok(entries.length >= 5, `the menu's entries: ${entries}`)
  await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0) })
  const reached = []
  let passedTheBox = false
  for (let press = 0; press < 80 && reached.length < entries.length; press++) {
    await page.keyboard.press('Tab')
    const step = await page.evaluate(() => {
      const e = document.activeElement
      return {
        box: e?.matches('[data-testid="global-search-input"]') ?? false,
        entry: e?.closest('nav.menu') && e.matches('.menu-group-header, .menu-item') ? e.innerText : null,
        open: document.querySelector('[data-testid="global-search-panel"]') !== null,
      }
    })
    passedTheBox ||= step.box
    assert.equal(step.open, false, `the panel opened at press ${press + 1}`)
    if (step.entry !== null) reached.push(step.entry)
  }
  assert.ok(passedTheBox, 'Tab passed the search box')
  assert.deepEqual(reached.map(e => e.trim()), entries.map(e => e.trim()))

  // A closed group opens from the keyboard, and Tab goes on into its entries.
  const closed = leftBar(page).locator('.menu-group:not(.active)').first()
  const title = (await closed.locator('.menu-group-header').innerText()).trim()
  await closed.locator('.menu-group-header').focus()
  await page.keyboard.press('Enter')
  await closed.locator('.menu-item').first().waitFor()
  assert.equal(await closed.locator('.menu-group-header').getAttribute('aria-expanded'), 'true', title)
  await page.keyboard.press('Tab')
  assert.equal(await page.evaluate(() => document.activeElement.closest('.menu-group')?.dataset.group), await closed.getAttribute('data-group'))

  // Typing takes the bar over; Tab out of the search gives it back at once.
  await box(page).focus()
  await panel(page).waitFor({ state: 'detached' })
  await box(page).pressSequentially('ha')
  await panel(page).waitFor()
  await assertShown(page, false, 'typing')
  // Within the search (its clear button, its hits) the panel stays.
  const inSearch = () => page.evaluate(() => document.activeElement?.closest('[data-testid="global-search"]') !== null)
  for (let press = 0; press < 30 && await inSearch(); press++) {
    assert.ok(await panel(page).isVisible(), 'the panel stays while focus is within the search')
    await page.keyboard.press('Tab')
  }
  assert.equal(await inSearch(), false, 'Tab leaves the search')
  await panel(page).waitFor({ state: 'detached' })
  await assertShown(page, true, 'after Tab')
  assert.equal(await box(page).inputValue(), 'ha', 'the text stays')
  assert.equal(await page.evaluate(() => document.activeElement?.matches('[data-testid="global-search-input"]')), false)
})

const searched = () => suite.sent('GET', '/api/game/search/').map(r => new URLSearchParams(r.query).get('query'))
const caretInBox = page => page.evaluate(() => document.activeElement?.matches('[data-testid="global-search-input"]') ?? false)
const hitTitles = page => page.locator('.global-search__title').allInnerTexts()

// Esc puts the hits away, not the search: the caret stays, and the hits of
// the text still in the box come back without asking the backend again.
test('by keyboard, Esc closes the hits and keeps the caret in the box; ArrowDown or a click brings back the hits of the kept text', async () => {
  for (const [opener, reopen] of [['ArrowDown', page => page.keyboard.press('ArrowDown')], ['a click', page => box(page).click()]]) {
    const page = await memberOn('/user/library', {})
    const before = searched().length
    await box(page).focus()
    await page.keyboard.type('hal')
    await page.getByTestId('global-search-hit').first().waitFor()
    const shown = await hitTitles(page)

    await page.keyboard.press('Escape')
    await panel(page).waitFor({ state: 'detached' })
    assert.equal(await caretInBox(page), true, `${opener}: the caret after Esc`)
    await assertShown(page, true, `${opener}: closed by Esc`)

    await reopen(page)
    assert.equal(await panel(page).getAttribute('data-state'), 'hits', `${opener}: the hits at once, no search`)
    assert.deepEqual(await hitTitles(page), shown, opener)
    assert.equal(await caretInBox(page), true, opener)

    // The next keystroke searches as ever, and nothing was asked in between.
    await page.keyboard.type('o')
    await suite.until(() => searched().length >= before + 2, 'the search for "halo"')
    assert.deepEqual(searched().slice(before), ['hal', 'halo'], opener)
    await page.close()
  }
})

test('Esc before the hits came: ArrowDown searches the kept text again', async () => {
  const page = await memberOn('/user/library', {})
  await suite.fixture.control('delay', { path: '/api/game/search/', hold: true })
  await box(page).focus()
  await page.keyboard.type('ha')
  await suite.until(() => searched().length === 1, 'the held search')
  await page.keyboard.press('Escape')
  await panel(page).waitFor({ state: 'detached' })
  await suite.fixture.control('release', { path: '/api/game/search/' })

  await page.keyboard.press('ArrowDown')
  assert.equal(await panel(page).getAttribute('data-state'), 'searching')
  await page.getByTestId('global-search-hit').first().waitFor()
  assert.deepEqual(await hitTitles(page), ['Half-Life', 'Halo Infinite', 'Halfway There', 'Hades'])
  assert.deepEqual(searched(), ['ha', 'ha'])
  assert.equal(await caretInBox(page), true)
})
