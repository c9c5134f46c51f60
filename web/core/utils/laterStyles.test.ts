import { afterEach, describe, expect, it } from 'vitest'
import { loadLaterStyles, resetLaterStylesForTests, withLaterStyles } from './laterStyles'

// A document that only records the links it is given, so nothing is fetched.
function fakeDocument() {
  const links: (EventTarget & { rel?: string, href?: string })[] = []
  const doc = {
    createElement: () => new EventTarget(),
    head: { appendChild: (link: EventTarget) => links.push(link) },
  } as unknown as Document
  return { doc, links }
}

afterEach(() => resetLaterStylesForTests())

describe('the later style sheet', () => {
  it('is not asked for when the build named none (the text is still the placeholder, or empty)', async () => {
    const { doc, links } = fakeDocument()
    await loadLaterStyles('__NRV_LATER_STYLES__', doc)
    await loadLaterStyles('', doc)
    expect(links).toHaveLength(0)
  })

  it.each(['load', 'error'])('is linked once, and a page waits for its %s', async (event) => {
    const { doc, links } = fakeDocument()
    const load = () => loadLaterStyles('/_nuxt/later.x.css', doc)
    let page = false
    const waiting = withLaterStyles(Promise.resolve('page'), load).then((module) => { page = true; return module })
    expect(load()).toBe(load())
    expect(links.map(link => [link.rel, link.href])).toEqual([['stylesheet', '/_nuxt/later.x.css']])
    await new Promise(resolve => setTimeout(resolve, 10))
    expect(page).toBe(false)
    links[0].dispatchEvent(new Event(event))
    await expect(waiting).resolves.toBe('page')
  })
})
