// @vitest-environment-options { "settings": { "disableJavaScriptFileLoading": true, "handleDisabledFileLoadingAsSuccess": true } }
import { describe, expect, it } from 'vitest'
import { analyticsSnippet } from './analytics'

describe('analytics snippet', () => {
  it.each([
    ['', 'https://tag.example/tag.js'],
    ['12a', 'https://tag.example/tag.js'],
    ['1);alert(1', 'https://tag.example/tag.js'],
    [12345, 'https://tag.example/tag.js'],
    ['12345', ''],
    ['12345', 'javascript:alert(1)'],
  ])('counter %j with tag %j gives none', (id, url) => {
    expect(analyticsSnippet(id, url)).toBeNull()
  })

  it('keeps a tag address that tries to close the script inside its string', () => {
    const snippet = analyticsSnippet('1', 'https://tag.example/"</script><script>alert(1)//')!
    expect(snippet).not.toContain('</script>')
    expect(snippet).toContain('"https://tag.example/\\"\\u003c/script>\\u003cscript>alert(1)//"')
  })

  // Runs the snippet against a small document: the tag goes in before the
  // first script once; the counter is initialised at every run.
  it('loads the tag once and initialises the counter at every run', () => {
    const snippet = analyticsSnippet('777', 'https://tag.example/tag.js')!
    document.head.innerHTML = '<script src="https://other.example/a.js"></script>'
    const win = window as unknown as { ym?: { a: unknown[][], l: number } }
    delete win.ym
    new Function(snippet)()
    new Function(snippet)()
    const tags = [...document.scripts].filter(s => s.src === 'https://tag.example/tag.js')
    expect(tags).toHaveLength(1)
    expect(document.scripts[0]).toBe(tags[0])
    expect(tags[0].async).toBe(true)
    expect(win.ym!.a.map(args => [...args])).toEqual([
      [777, 'init', { clickmap: true, trackLinks: true, accurateTrackBounce: true, webvisor: true }],
      [777, 'init', { clickmap: true, trackLinks: true, accurateTrackBounce: true, webvisor: true }],
    ])
    expect(typeof win.ym!.l).toBe('number')
  })
})
