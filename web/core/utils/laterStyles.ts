// The style rules of the pages past the first route live in a sheet of their
// own, so the first route does not load them. A page outside the first route
// resolves only once that sheet has loaded (or failed: a page without its
// theme beats no page). The build writes the sheet's address over this text.
const laterStylesHref: string = '__NRV_LATER_STYLES__'

let loading: Promise<void> | undefined

export function loadLaterStyles(href: string = laterStylesHref, doc: Document = document): Promise<void> {
  if (!href || href.startsWith('__')) return Promise.resolve()
  loading ??= new Promise<void>((resolve) => {
    const link = doc.createElement('link')
    link.rel = 'stylesheet'
    link.href = href
    link.addEventListener('load', () => resolve(), { once: true })
    link.addEventListener('error', () => resolve(), { once: true })
    doc.head.appendChild(link)
  })
  return loading
}

export async function withLaterStyles<T>(page: Promise<T>, styles: () => Promise<void> = loadLaterStyles): Promise<T> {
  const [module] = await Promise.all([page, styles()])
  return module
}

export function resetLaterStylesForTests() {
  loading = undefined
}
