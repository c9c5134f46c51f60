// The landing page's moving parts in Chromium: the card stacks (buttons,
// rotation on a fake clock, drags), the particle canvas and the reveal under
// reduced motion, and the layout at its widths (screenshots in
// build/test-artifacts/); the main thread's longest task over a 5 s trace is
// in timed/landing-trace.test.mjs.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { open } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'
import { repoRoot } from './lib/paths.mjs'

const artifacts = join(repoRoot, 'build/test-artifacts')
const suite = pageSuite()
const { world, readUntil } = suite
mkdirSync(artifacts, { recursive: true })

// With `clock`, the page's time stands still once it has loaded and moves only by runFor.
async function landing({ context, init, clock = false } = {}) {
  const page = await world.page({ context })
  if (init) await page.addInitScript(init)
  if (clock) {
    await page.clock.install({ time: new Date('2026-01-01T10:00:00Z') })
    await page.clock.pauseAt(new Date('2026-01-01T10:00:01Z'))
  }
  await open(page, world.web.url, '/welcome')
  await page.getByTestId('welcome-page').waitFor()
  return page
}

// The first pile (the personal corner).
const stack = page => page.locator('.card-stack').first()
const counter = async page => (await stack(page).locator('.counter').textContent()).replace(/\s+/g, ' ').trim()

test('card stack: the counter, forward, back from the first card, the dots', async () => {
  const page = await landing({ clock: true })
  assert.equal(await counter(page), '1 / 5')
  await stack(page).getByRole('button', { name: 'Вперёд' }).click()
  assert.equal(await counter(page), '2 / 5')
  await stack(page).getByRole('button', { name: 'Назад' }).click()
  await stack(page).getByRole('button', { name: 'Назад' }).click()
  assert.equal(await counter(page), '5 / 5')
  const dots = stack(page).getByRole('button', { name: 'Перейти к карточке' })
  assert.equal(await dots.count(), 5)
  await dots.nth(2).click()
  assert.equal(await counter(page), '3 / 5')
  assert.deepEqual(await dots.evaluateAll(list => list.map(d => d.classList.contains('active'))), [false, false, true, false, false])
})

test('card stack: turns every 7.5 s, not while the mouse rests on it, a full period after it leaves', async () => {
  const page = await landing({ clock: true })
  await page.clock.runFor(7400)
  assert.equal(await counter(page), '1 / 5')
  await page.clock.runFor(200)
  assert.equal(await counter(page), '2 / 5')

  await page.clock.runFor(5000)
  await stack(page).locator('.stack-controls').hover()
  await page.clock.runFor(20000)
  assert.equal(await counter(page), '2 / 5', 'paused under the mouse')
  await page.mouse.move(2, 2)
  await page.clock.runFor(7400)
  assert.equal(await counter(page), '2 / 5', 'a full period after leaving')
  await page.clock.runFor(200)
  assert.equal(await counter(page), '3 / 5')
})

// A mouse drag over the pile, by dx pixels, released inside it unless `leaveBy` moves the pointer out first.
async function drag(page, dx, { leaveBy } = {}) {
  const viewport = stack(page).locator('.stack-viewport')
  await viewport.scrollIntoViewIfNeeded()
  const box = await viewport.boundingBox()
  const x = box.x + box.width / 2
  const y = box.y + box.height / 2
  await page.mouse.move(x, y)
  await page.mouse.down()
  await page.mouse.move(x + dx, y, { steps: 4 })
  if (leaveBy) {
    await page.mouse.move(x + dx, box.y - leaveBy, { steps: 2 })
    await page.mouse.move(x, y, { steps: 2 })
  }
  await page.mouse.up()
}

const frontTransform = page => stack(page).locator('.stack-card').evaluateAll(cards =>
  cards.find(c => c.style.zIndex === String(cards.length)).style.transform)

test('card stack: a drag past 60 px changes the card, 60 px springs back, leaving the pile ends the drag', async () => {
  const page = await landing({ clock: true })
  for (const [dx, expected] of [[-61, '2 / 5'], [61, '1 / 5'], [-60, '1 / 5'], [60, '1 / 5']]) {
    await drag(page, dx)
    assert.equal(await counter(page), expected, `drag of ${dx} px`)
    assert.match(await frontTransform(page), /^translate3d\(0px, 0px, 0px\) rotate\(0deg\)/, 'the front card is back in place')
  }
  await drag(page, -80, { leaveBy: 20 })
  assert.equal(await counter(page), '2 / 5', 'judged by the offset where the pointer left')
})

test('the canvas lies behind the content, takes no input, and every press throws sparks', async () => {
  const page = await landing({ init: countFrames })
  const canvas = page.locator('canvas.bg-fx-canvas')
  assert.equal(await canvas.getAttribute('aria-hidden'), 'true')
  assert.equal(await canvas.evaluate(c => getComputedStyle(c).pointerEvents), 'none')
  assert.equal(await canvas.evaluate(c => getComputedStyle(c).position), 'fixed')
  const hit = await page.evaluate(() => document.elementFromPoint(innerWidth - 3, 3)?.className ?? '')
  assert.doesNotMatch(String(hit), /bg-fx-canvas/)
  await page.waitForFunction(() => window.__frames > 3)
  const before = await page.evaluate(() => window.__lastArcs)
  await page.mouse.click(640, 40)
  await page.waitForFunction(n => window.__lastArcs >= n + 28, before)
})

// Counts the canvas frames drawn and the discs of the last complete frame.
function countFrames() {
  window.__frames = 0
  window.__arcs = 0
  window.__lastArcs = 0
  const proto = CanvasRenderingContext2D.prototype
  const clear = proto.clearRect
  const arc = proto.arc
  proto.clearRect = function (...args) {
    window.__frames += 1
    window.__lastArcs = window.__arcs
    window.__arcs = 0
    return clear.apply(this, args)
  }
  proto.arc = function (...args) {
    window.__arcs += 1
    return arc.apply(this, args)
  }
}

test('reduced motion: every block shown at once, one still frame, no sparks', async () => {
  const page = await landing({ context: { reducedMotion: 'reduce' }, init: countFrames })
  const hidden = await page.locator('.reveal').evaluateAll(list => list.filter(e => !e.classList.contains('revealed')).length)
  assert.equal(hidden, 0)
  assert.ok(await page.locator('.reveal').count() >= 20)
  assert.equal(await page.locator('.reveal').first().evaluate(e => getComputedStyle(e).opacity), '1')
  await page.mouse.click(640, 40)
  await page.waitForTimeout(500)
  assert.equal(await page.evaluate(() => window.__frames), 1, 'one frame and no more, none for the press')
})

test('without reduced motion the blocks below the fold wait until they scroll into view', async () => {
  const page = await landing()
  const support = page.locator('.support-card').first()
  assert.equal(await support.evaluate(e => e.classList.contains('revealed')), false)
  await support.scrollIntoViewIfNeeded()
  await page.waitForFunction(() => document.querySelector('.support-card').classList.contains('revealed'))
})

// Reads until `read` gives `expected` and gives the last reading, so that a
// failed comparison shows what the page last gave.
const settles = (read, expected) => readUntil(read, actual => JSON.stringify(actual) === JSON.stringify(expected))

// What a visitor sees of each project card: its opacity times its ancestors'.
const seenOpacities = () => [...document.querySelectorAll('[data-testid="project-card"]')].map((card) => {
  let opacity = 1
  for (let e = card; e; e = e.parentElement) opacity *= Number(getComputedStyle(e).opacity)
  return Math.round(opacity * 100) / 100
})

test('project cards: hidden before the reveal, then each at its own opacity, a dimmed one full under the mouse', async () => {
  const page = await landing()
  const cards = page.getByTestId('project-card')
  assert.equal(await cards.count(), 10)
  const own = await cards.evaluateAll(list => list.map((card) => {
    if (card.querySelector('.status-badge').textContent.trim() === 'В разработке') return 0.6
    return card.querySelector('.project-title').textContent === 'Другие проекты' ? 0.85 : 1
  }))
  assert.deepEqual(own.filter(o => o === 0.6).length, 4)
  assert.deepEqual(await page.evaluate(seenOpacities), own.map(() => 0), 'before the reveal')

  for (let i = 0; i < 10; i += 1) await cards.nth(i).scrollIntoViewIfNeeded()
  assert.deepEqual(await settles(() => page.evaluate(seenOpacities), own), own, 'after the reveal')

  const dimmed = own.indexOf(0.6)
  await cards.nth(dimmed).hover()
  const hovered = own.map((o, i) => (i === dimmed ? 1 : o))
  assert.deepEqual(await settles(() => page.evaluate(seenOpacities), hovered), hovered, 'under the mouse')
})

// Each transitioned property of an element with its duration, easing and delay.
const transitions = element => element.evaluate((e) => {
  const style = getComputedStyle(e)
  const list = value => value.split(/,\s*(?![^(]*\))/)
  const [durations, easings, delays] = [style.transitionDuration, style.transitionTimingFunction, style.transitionDelay].map(list)
  return Object.fromEntries(list(style.transitionProperty).map((p, i) => [p, `${durations[i]} ${easings[i]} ${delays[i]}`]))
})

test('manifesto and support cards: the reveal fades and slides them after their stagger, the hover lifts at once', async () => {
  const page = await landing()
  const reveal = delay => `0.7s cubic-bezier(0.22, 1, 0.36, 1) ${delay}`
  for (const [selector, position, delay] of [['.idea-card', 2, '0.12s'], ['.support-card', 3, '0.18s']]) {
    const card = page.locator(selector).nth(position)
    await card.scrollIntoViewIfNeeded()
    await page.waitForFunction(([s, n]) => document.querySelectorAll(s)[n].classList.contains('revealed'), [selector, position])
    const timing = await transitions(card)
    assert.deepEqual([timing.opacity, timing.transform, timing.translate], [reveal(delay), reveal(delay), '0.3s ease 0s'], selector)

    await card.hover()
    const lift = () => card.evaluate(e => [getComputedStyle(e).translate, getComputedStyle(e).transform, getComputedStyle(e).opacity])
    assert.deepEqual(await settles(lift, ['0px -4px', 'none', '1']), ['0px -4px', 'none', '1'], `${selector} under the mouse`)
    await page.mouse.move(2, 2)
  }
})

const columns = (page, testId) => page.getByTestId(testId).evaluate(e => getComputedStyle(e).gridTemplateColumns.split(' ').length)

test('widths: the halves side by side above 768 px, stacked at 768; the grids\' columns at each width', async () => {
  for (const [width, sideBySide, grids] of [
    [1280, true, [3, 3, 4]],
    [1101, true, [3, 3, 4]],
    [1100, true, [2, 2, 2]],
    [769, true, [2, 2, 2]],
    [768, false, [2, 1, 1]],
    [390, false, [2, 1, 1]],
  ]) {
    const page = await landing({ context: { viewport: { width, height: 900 }, reducedMotion: 'reduce' } })
    const personal = await page.getByTestId('half-personal').boundingBox()
    const publicZone = await page.getByTestId('half-public').boundingBox()
    if (sideBySide) {
      assert.ok(personal.x + personal.width <= publicZone.x + 1 && Math.abs(personal.y - publicZone.y) < 1, `${width}: side by side`)
    } else {
      assert.ok(personal.y + personal.height <= publicZone.y + 1, `${width}: stacked, personal corner above`)
    }
    assert.equal(await page.getByTestId('divider-vertical').isVisible(), sideBySide, `${width}: vertical divider`)
    assert.equal(await page.getByTestId('divider-horizontal').isVisible(), !sideBySide, `${width}: horizontal divider`)
    assert.deepEqual([await columns(page, 'project-grid'), await columns(page, 'manifesto-grid'), await columns(page, 'support-grid')], grids, `${width}: grid columns`)
    // The viewport over the split, without waiting for the piles to stand still.
    await page.getByTestId('split').evaluate(e => e.scrollIntoView())
    await page.screenshot({ path: join(artifacts, `landing-split-${width}.png`) })
    await page.close()
  }
})

// Per pile, the cards whose lines do not all show: text below the card's
// bottom edge or wider than the card, and a counter that wraps.
const cutCards = page => page.evaluate(() => [...document.querySelectorAll('.card-stack')].map((pile) => {
  const cut = [...pile.querySelectorAll('.stack-card')].filter((card) => {
    const inner = card.querySelector('.stack-card-inner')
    const lines = [...card.querySelectorAll('.stack-title, .stack-desc, .stack-list li')]
    return inner.offsetTop + inner.offsetHeight > card.clientHeight || inner.offsetWidth > card.clientWidth
      || lines.some(e => e.scrollWidth > e.clientWidth)
  }).map(card => card.querySelector('.stack-title').textContent)
  const counter = pile.querySelector('.counter')
  if (counter.offsetHeight > 1.5 * counter.querySelector('b').offsetHeight) cut.push('counter')
  return cut
}))

test('card stacks: every line of every card shows at every width from 320 to 1920 px', async () => {
  const page = await landing({ context: { viewport: { width: 1280, height: 900 }, reducedMotion: 'reduce' } })
  await page.evaluate(() => document.fonts.ready)
  for (const width of [320, 360, 390, 430, 600, 768, 769, 800, 900, 1000, 1280, 1920]) {
    await page.setViewportSize({ width, height: 900 })
    assert.deepEqual(await cutCards(page), [[], []], `${width} px`)
  }
})
