// Moderator list pages in a page test: a staff session on a list page, the
// reads the fixture received for an admin path, and the moves inside the client.
import { seedSession, until, routeTo } from './browser.mjs'

export function adminLists(world) {
  const pages = []

  // The fixture's reads of /api/admin/<path>, in order.
  const reads = path => world.fixture.state.requests.filter(r => r.path === `/api/admin/${path}`)

  // Until the fixture has `count` reads of `path` and the table is no longer busy.
  async function waitReads(page, path, count) {
    await until(() => reads(path).length >= count, `${count} reads of ${path}`)
    await page.waitForFunction(() => !document.querySelector('.p-datatable-loading-overlay'))
  }

  // A staff member's page at `address`, its first read of `path` answered.
  async function openList(address, path, { context = {} } = {}) {
    const page = await world.page({ context: { timezoneId: 'Europe/Moscow', ...context } })
    pages.push(page)
    await seedSession(page, world.fixture.state.tokens.staff)
    const before = reads(path).length
    await page.goto(`${world.web.url}${address}`)
    await page.locator('[data-testid=list-table]').waitFor()
    await waitReads(page, path, before + 1)
    return page
  }

  // Moves inside the client, as a sidebar link does.
  async function go(page, address) {
    await routeTo(page, address)
    await page.waitForFunction(a => location.pathname + location.search === a, address)
  }

  async function choose(page, testid, label) {
    await page.locator(`[data-testid=${testid}]`).click()
    await page.locator('.p-dropdown-item', { hasText: label }).first().click()
  }

  // Runs `step`, then waits for its one read of `path` and returns that read's query.
  async function readAfter(page, path, step) {
    const count = reads(path).length
    await step()
    await waitReads(page, path, count + 1)
    return reads(path).at(-1).query
  }

  // The paginator's rows-per-page choices, read with the list closed again.
  async function rowsPerPage(page) {
    await page.locator('.p-paginator-rpp-options').click()
    const options = await page.locator('.p-dropdown-item').allInnerTexts()
    await page.keyboard.press('Escape')
    return options
  }

  const closeAll = async () => {
    for (const page of pages.splice(0)) await page.close().catch(() => {})
  }

  return { reads, waitReads, openList, go, choose, readAfter, rowsPerPage, closeAll }
}
