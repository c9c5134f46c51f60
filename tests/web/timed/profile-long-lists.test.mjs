// Timed group: these measure main-thread time and how soon the page answers
// typing and clicks, so they run alone after the parallel page tests. The
// profile page in Chromium with 10,000 and 50,000 notification types or
// referrals: opened on its tab, typed into, a switch moved and saved, the
// referral table scrolled to its end.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { pageSuite, until } from '../lib/suite.mjs'
import { traceLongestTask, describeLongestTask, taskBound, focusOn, keyAnswer, answersDuring, fromDashboard, typeThree } from '../lib/trace.mjs'
import { routeTo } from '../lib/browser.mjs'

const suite = pageSuite()
const SIZES = [[10_000, '10,000'], [50_000, '50,000']]

const saves = () => suite.sent('PATCH', '/api/notifications/preferences/')

for (const [count, label] of SIZES) {
  test(`${label} notification types: the tab opens on a first batch, answers typing and a switch at once, saves the whole list`, async () => {
    const types = Array.from({ length: count }, (_, i) => ({ code: `type_${i}`, title: `Тип ${i}`, description: 'Описание', in_app: false }))
    await suite.fixture.control('notification-settings', { preferences: types })
    const page = await fromDashboard(suite)
    const answers = []
    const measured = await traceLongestTask(suite.world.browser, page, async () => {
      await routeTo(page, '/user/profile?tab=notifications')
      await until(() => suite.sent('GET', '/api/notifications/settings/').length === 1, 'the settings read', 30_000)
      answers.push(...await answersDuring(page, () => page.waitForFunction(() => document.querySelector('[data-testid=notification-settings] .notif-type'),
        null, { timeout: 180_000, polling: 50 })))
      answers.push(...await typeThree(page))
      // The first type's in-app switch, moved by the keyboard.
      await focusOn(page, '#pref-type_0-in_app')
      answers.push(await keyAnswer(page, ' ', () => document.querySelector('#pref-type_0-in_app').checked))
      await until(() => saves().length === 1, 'the save', 30_000)
      await page.waitForFunction(() => document.querySelector('.p-toast-message'), null, { timeout: 60_000 })
    })
    console.log(describeLongestTask(`${label} notification types`, measured))
    console.log(`==> ${label} notification types: keys answered after ${Math.max(...answers.slice(0, -4))} ms at the most while the reply went in, typing and the switch after ${answers.slice(-4).join(', ')} ms`)

    const drawn = await page.locator('.notif-type').count()
    assert.ok(drawn >= 10 && drawn <= 100, `${drawn} types drawn`)
    // The whole list, in its order, the moved switch on.
    const body = saves()[0].body
    assert.equal(body.length, count)
    assert.deepEqual([body[0].code, body[0].in_app, body[1].in_app, body.at(-1).code], ['type_0', true, false, `type_${count - 1}`])
    for (const answer of answers) assert.ok(answer < taskBound(200), `answered after ${answer} ms`)
    assert.ok(measured.longestThread < taskBound(200), `longest task's thread time ${measured.longestThread} ms`)

    // Scrolled on, the next types are drawn.
    await page.locator('.notif-type').last().scrollIntoViewIfNeeded()
    await until(async () => (await page.locator('.notif-type').count()) > drawn, 'the next batch')
  })
}

for (const [count, label] of SIZES) {
  test(`${label} referrals: the tab draws the rows in view, answers typing at once, and reaches the last row`, async () => {
    const rows = Array.from({ length: count }, (_, i) => ({
      nickname: `ref${i}.`, is_activated: i % 2 === 0, has_account: i % 3 === 0, registration_date: '2025-01-02', current_subscription: i % 5 ? null : 'Золотая', total_spent: i,
    }))
    await suite.fixture.control('referrals', { rows })
    const page = await fromDashboard(suite)
    const answers = []
    const measured = await traceLongestTask(suite.world.browser, page, async () => {
      await routeTo(page, '/user/profile')
      await until(() => suite.sent('PATCH', '/api/account/my-referals/').length === 1, 'the referral read', 30_000)
      answers.push(...await typeThree(page))
      await focusOn(page, '.custom-tab-button[data-tab="referral"]')
      answers.push(await keyAnswer(page, 'Enter', () => document.querySelector('[data-testid=profile-panel-referral]')?.checkVisibility()))
      answers.push(...await answersDuring(page, () => page.waitForFunction(() => document.querySelector('[data-testid=referral-table] tbody tr')
        ?.textContent.includes('ref0.'), null, { timeout: 180_000, polling: 50 })))
    })
    console.log(describeLongestTask(`${label} referrals`, measured))
    console.log(`==> ${label} referrals: typing and the tab answered after ${answers.slice(0, 4).join(', ')} ms, keys while the table came after ${Math.max(...answers.slice(4))} ms at the most`)

    const table = page.locator('[data-testid=referral-table]')
    assert.equal(await table.getAttribute('data-virtual'), 'true')
    const drawn = await table.locator('tbody tr').count()
    assert.ok(drawn > 3 && drawn < 60, `${drawn} rows drawn`)
    for (const answer of answers) assert.ok(answer < taskBound(200), `answered after ${answer} ms`)
    assert.ok(measured.longestThread < taskBound(200), `longest task's thread time ${measured.longestThread} ms`)

    await table.locator('.p-virtualscroller').evaluate((box) => { box.scrollTop = box.scrollHeight })
    const last = `ref${count - 1}.`
    await page.waitForFunction(n => [...document.querySelectorAll('[data-testid=referral-table] tbody tr')]
      .some(tr => tr.cells[0]?.textContent.trim() === n), last, { timeout: 10_000 })
  })
}
