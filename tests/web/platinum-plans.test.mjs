// The platinum and add-on plans of the achievements list in Chromium
// against the fixture backend: the read, a save per press, the reason, and
// a failed save that goes back to the saved value.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { open, seedSession } from './lib/browser.mjs'
import { pageSuite } from './lib/suite.mjs'

const suite = pageSuite()
const { world, until } = suite

const PATH = '/api/account/game-details/'
const detailBodies = () => suite.sent(null, PATH).map(r => r.body)
const marked = (page, plan) => page.getByTestId(plan).locator('.plans-button.marked').getAttribute('data-code')

async function openPlans() {
  const page = await world.page()
  await seedSession(page, world.fixture.state.tokens.regular)
  await open(page, world.web.url, '/games/7/achivements/steam')
  await page.getByTestId('plans').waitFor()
  await page.waitForFunction(() => !document.querySelector('[data-testid=platinum-plan] .plans-button').disabled)
  return page
}

test('"Нет, не буду" saves every plan member with a null reason and shows "Причина не указана"', async () => {
  const page = await openPlans()
  assert.deepEqual(detailBodies(), [{ game_id: 7 }])
  assert.equal(await marked(page, 'platinum-plan'), 'platinum_not_set')
  assert.equal(await marked(page, 'dlc-plan'), 'dlc_not_set')
  await page.getByTestId('platinum-plan').getByRole('button', { name: 'Нет, не буду' }).click()
  await page.getByTestId('plans-reason').getByText('Причина не указана').waitFor()
  await until(() => detailBodies().length >= 2, 'the save')
  assert.deepEqual(detailBodies()[1], { game_id: 7, game_platinum: 'platinum_not', game_dlc: 'dlc_not_set', game_not_platinum_reason: null })
  await page.close()
})

test('the reason is saved exactly as typed; "Отмена" sends nothing', async () => {
  const page = await openPlans()
  await page.getByTestId('platinum-plan').getByRole('button', { name: 'Нет, не буду' }).click()
  await page.getByTestId('reason-edit').click()
  await page.getByTestId('reason-text').fill('  слишком долго ')
  await page.getByRole('button', { name: 'Отмена' }).click()
  const saves = detailBodies().length
  await page.getByTestId('reason-edit').click()
  assert.equal(await page.getByTestId('reason-text').inputValue(), '')
  await page.getByTestId('reason-text').fill('  слишком долго ')
  await page.getByTestId('reason-save').click()
  await page.getByTestId('plans-reason').getByText('слишком долго').waitFor()
  await until(() => detailBodies().length >= saves + 1, 'the reason\'s save')
  assert.equal(detailBodies().length, saves + 1)
  assert.equal(detailBodies().at(-1).game_not_platinum_reason, '  слишком долго ')
  await page.close()
})

test('a failing save shows the error and returns the buttons to the saved value', async () => {
  const page = await openPlans()
  await page.getByTestId('dlc-plan').getByRole('button', { name: 'Да, буду играть' }).click()
  await page.waitForFunction(() => document.querySelector('[data-testid=dlc-plan] .marked')?.dataset.code === 'dlc_will')
  await world.fixture.control('fail', { method: 'POST', path: PATH, status: 500 })
  await page.getByTestId('dlc-plan').getByRole('button', { name: 'Нет, не буду' }).click()
  await page.getByTestId('plans-error').waitFor()
  assert.equal(await marked(page, 'dlc-plan'), 'dlc_will')
  await page.close()
})

test('a visitor sees no plans panel', async () => {
  const page = await world.page()
  await open(page, world.web.url, '/games/7/achivements/steam')
  await page.locator('[data-testid=achievements-counter]').waitFor()
  assert.equal(await page.getByTestId('plans').count(), 0)
  await page.close()
})
