import { afterEach, describe, expect, it } from 'vitest'
import { placeAdsBlock } from './adsBlock'

type AdsWindow = Window & { yaContextCb?: (() => void)[], Ya?: unknown }

// A document that keeps what it is given and loads nothing.
function fakeDocument() {
  const appended: { src?: string, async?: boolean }[] = []
  const doc = { createElement: () => ({}), body: { appendChild: (el: object) => appended.push(el) } }
  return { doc: doc as unknown as Document, appended }
}

afterEach(() => {
  delete (window as AdsWindow).yaContextCb
  delete (window as AdsWindow).Ya
})

describe('placeAdsBlock', () => {
  it('queues a render into the block\'s element and appends the async loader to the body', () => {
    const { doc, appended } = fakeDocument()
    const calls: unknown[] = []
    const win = window as AdsWindow
    const earlier = () => {}
    win.yaContextCb = [earlier]
    expect(placeAdsBlock('R-A-1-2', 'https://ads.test/context.js', window, doc)).toBe(true)
    expect(win.yaContextCb).toHaveLength(2)
    win.Ya = { Context: { AdvManager: { render: (options: unknown) => calls.push(options) } } }
    win.yaContextCb[1]!()
    expect(calls).toEqual([{ blockId: 'R-A-1-2', renderTo: 'yandex_rtb_R-A-1-2' }])
    expect(appended).toEqual([{ src: 'https://ads.test/context.js', async: true }])
  })

  it.each([['', 'https://ads.test/context.js'], ['R-A-1-2', ''], ['R-A-1-2', 'javascript:alert(1)']])(
    'block %j with loader %j: nothing queued or loaded', (blockId, loader) => {
      const { doc, appended } = fakeDocument()
      expect(placeAdsBlock(blockId, loader, window, doc)).toBe(false)
      expect((window as AdsWindow).yaContextCb).toBeUndefined()
      expect(appended).toEqual([])
    })
})
