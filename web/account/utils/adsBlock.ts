// The advertising network's block: its render call goes onto the network's
// queue, and its loader script, once it runs, works through that queue.
// Without a block identifier nothing is queued or loaded.

interface AdsWindow {
  yaContextCb?: { push: (callback: () => void) => unknown }
  Ya?: { Context?: { AdvManager?: { render: (options: { blockId: string, renderTo: string }) => void } } }
}

export const adsElementId = (blockId: string): string => `yandex_rtb_${blockId}`

/** Queues the render call and appends the loader; false when there is nothing to load. */
export function placeAdsBlock(blockId: string, loaderUrl: string, win: Window = window, doc: Document = document): boolean {
  if (!blockId || !/^https?:\/\//.test(loaderUrl)) return false
  const ads = win as unknown as AdsWindow
  const queue = ads.yaContextCb ?? (ads.yaContextCb = [] as (() => void)[])
  const renderTo = adsElementId(blockId)
  queue.push(() => { ads.Ya?.Context?.AdvManager?.render({ blockId, renderTo }) })
  const script = doc.createElement('script')
  script.src = loaderUrl
  script.async = true
  doc.body.appendChild(script)
  return true
}
