// Whether a page fits the window as a person sees it: run in the page with
// `page.evaluate(misfits, { wide })`, it names what does not fit. `wide` is
// the window wider than the one breakpoint (768 px), where tab strips and
// tables must not scroll sideways; `tablesFit: false` lets a table scroll
// inside a box of its own (a small browser window, where the content column
// is narrower than the table); `cutOnPurpose`, selectors of the boxes that
// cut their text by design; `within`, a selector that keeps the look to what
// lies inside the elements it names.
//
// - the document itself scrolls (the content area is the page's one scroller);
// - the content area or the left bar scrolls sideways;
// - text or an icon cut by a box that clips it, or off the window's side,
//   unless the element carries its whole text as a tooltip (a title);
// - text or icons drawn over one another;
// - a table or a tab strip wider than its box in a wide window;
// - content beside a fixed header (outside its span, in its band), under a
//   fixed header at the top of the page, or under a fixed bottom bar at its end.
//
// The content area's scroll position is the caller's: the checks of fixed
// bars look at where the content stands now.
export function misfits({ wide, tablesFit = wide, cutOnPurpose = [], within = null }) {
  const found = []
  const W = innerWidth
  const H = innerHeight
  const styles = new Map()
  const style = (el) => {
    let s = styles.get(el)
    if (!s) styles.set(el, s = getComputedStyle(el))
    return s
  }
  const where = (node) => {
    const el = node.nodeType === 1 ? node : node.parentElement
    const named = el.closest('[data-testid], [class]')
    const label = named ? `${named.tagName.toLowerCase()}${named.dataset.testid ? `[${named.dataset.testid}]` : `.${String(named.className).trim().split(/\s+/)[0]}`}` : el.tagName.toLowerCase()
    const text = (node.nodeType === 3 ? node.data : el.textContent).trim().replace(/\s+/g, ' ').slice(0, 40)
    return text ? `${label} "${text}"` : label
  }
  const say = (what) => { if (found.length < 40 && !found.includes(what)) found.push(what) }

  const doc = document.scrollingElement
  if (doc.scrollHeight > H || doc.scrollWidth > W) say(`the document is ${doc.scrollWidth}×${doc.scrollHeight} in a ${W}×${H} window`)
  // Both scroll up and down only: a sideways scroll is something wider than its column.
  for (const [selector, name] of [['.main-content', 'the content area'], ['.left-bar-scroll', 'the left bar']]) {
    const scroller = document.querySelector(selector)
    if (scroller && scroller.scrollWidth > scroller.clientWidth + 1) say(`${name} scrolls ${scroller.scrollWidth - scroller.clientWidth} px sideways`)
  }

  const fixedOf = (el) => {
    for (let a = el; a && a !== document.body; a = a.parentElement) if (style(a).position === 'fixed') return a
    return null
  }
  const hiddenByOpacity = (el) => {
    for (let a = el; a && a !== document.documentElement; a = a.parentElement) if (Number(style(a).opacity) < 0.05) return true
    return false
  }

  // Everything drawn: each text node's line boxes and each icon's box.
  const ink = []
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT)
  const range = document.createRange()
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.data.trim()) continue
    const parent = node.parentElement
    if (!parent || parent.closest('script, style, noscript, template, option, textarea, svg, select')) continue
    if (within && !parent.closest(within)) continue
    if (style(parent).visibility !== 'visible') continue
    range.selectNodeContents(node)
    const rects = [...range.getClientRects()].filter(r => r.width > 0.5 && r.height > 0.5)
    if (rects.length && !hiddenByOpacity(parent)) ink.push({ node, el: parent, rects })
  }
  for (const icon of document.querySelectorAll('i[class*="fa-"]')) {
    if (within && !icon.closest(within)) continue
    const r = icon.getBoundingClientRect()
    if (r.width > 0.5 && r.height > 0.5 && style(icon).visibility === 'visible' && !hiddenByOpacity(icon)) ink.push({ node: icon, el: icon, rects: [r] })
  }

  // Cut: a box that clips what it holds, up to the containing blocks it
  // escapes into (absolute and fixed boxes). What a scroller holds is
  // reachable in its direction: the boxes around the scroller no longer cut
  // it that way.
  const scrolls = v => v === 'auto' || v === 'scroll'
  const clipping = v => v === 'hidden' || v === 'clip'
  for (const item of ink) {
    let tooltip = false
    let escaping = null // 'absolute' until a positioned ancestor, 'fixed' for good
    let reachX = false
    let reachY = false
    let cut = null
    // The part of the window its clipping and scrolling boxes leave it.
    let view = { left: 0, top: 0, right: W, bottom: H }
    for (let a = item.el; a && a !== document.documentElement; a = a.parentElement) {
      const s = style(a)
      if (a.hasAttribute('title') && a.getAttribute('title').trim()) tooltip = true
      const positioned = s.position !== 'static' || s.transform !== 'none'
      if (a !== item.el && escaping === 'absolute' && positioned) escaping = null
      // A text's own element clips it; an icon's box is the icon.
      if (escaping === null && (a !== item.el || item.node !== item.el)) {
        const box = a.getBoundingClientRect()
        // A visually hidden element (one pixel, clipped) is meant for assistive technology.
        if ((s.overflowX !== 'visible' || s.overflowY !== 'visible') && (box.width <= 2 || box.height <= 2)) { cut = 'hidden'; break }
        const left = box.left + a.clientLeft
        const top = box.top + a.clientTop
        const outX = item.rects.some(r => r.left < left - 1 || r.right > left + a.clientWidth + 1)
        const outY = item.rects.some(r => r.top < top - 1 || r.bottom > top + a.clientHeight + 1)
        if (outX && !reachX && clipping(s.overflowX)) cut ??= a
        if (outY && !reachY && clipping(s.overflowY)) cut ??= a
        if (scrolls(s.overflowX)) reachX = true
        if (scrolls(s.overflowY)) reachY = true
        if (s.overflowX !== 'visible' || s.overflowY !== 'visible') {
          view = { left: Math.max(view.left, left), top: Math.max(view.top, top), right: Math.min(view.right, left + a.clientWidth), bottom: Math.min(view.bottom, top + a.clientHeight) }
        }
      }
      if (s.position === 'fixed') escaping = 'fixed'
      else if (s.position === 'absolute' && escaping === null) escaping = 'absolute'
    }
    if (cut === 'hidden') { item.skip = true; continue }
    item.visible = item.rects.map(r => ({ left: Math.max(r.left, view.left), top: Math.max(r.top, view.top), right: Math.min(r.right, view.right), bottom: Math.min(r.bottom, view.bottom) }))
      .filter(r => r.right - r.left > 0.5 && r.bottom - r.top > 0.5)
    if (cut && cutOnPurpose.some(selector => cut.matches(selector))) cut = null
    if (cut && !tooltip) say(`cut: ${where(item.node)} by ${where(cut)}`)
    else if (!reachX && !tooltip && item.rects.some(r => r.right > W + 1 || r.left < -1)) say(`off the window's side: ${where(item.node)}`)
  }

  // Drawn over one another: within one layer, the page or one fixed or
  // transformed piece (a pile of cards lies over one another on purpose).
  // Boxes of turned text are wider than its ink: such a layer is left out.
  const layerOf = (el) => {
    for (let a = el; a && a !== document.body; a = a.parentElement) if (style(a).position === 'fixed' || style(a).transform !== 'none') return a
    return null
  }
  const turned = (el) => {
    for (let a = el; a && a !== document.body; a = a.parentElement) {
      const m = /^matrix\(([^)]*)\)/.exec(style(a).transform)
      if (m && m[1].split(',').slice(1, 3).some(v => Math.abs(Number(v)) > 1e-3)) return true
      if (style(a).transform.startsWith('matrix3d')) return true
    }
    return false
  }
  const shown = ink.filter(i => !i.skip && i.visible.length).map(i => ({ ...i, fixed: fixedOf(i.el), layer: layerOf(i.el), turned: turned(i.el) }))
  const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 2 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 2
  for (let i = 0; i < shown.length; i++) {
    for (let j = i + 1; j < shown.length; j++) {
      const a = shown[i]
      const b = shown[j]
      if (a.layer !== b.layer || a.turned || b.turned || a.el.contains(b.el) || b.el.contains(a.el)) continue
      if (a.visible.some(ra => b.visible.some(rb => overlap(ra, rb)))) say(`over one another: ${where(a.node)} and ${where(b.node)}`)
    }
  }

  if (tablesFit) {
    for (const table of document.querySelectorAll('table')) {
      const r = table.getBoundingClientRect()
      if (!r.width) continue
      for (let a = table.parentElement; a && a !== document.body; a = a.parentElement) {
        if (style(a).overflowX === 'visible') continue
        const box = a.getBoundingClientRect()
        if (r.right > box.left + a.clientLeft + a.clientWidth + 1) say(`a table ${Math.round(r.width)} px wide in a box of ${a.clientWidth} px: ${where(table.querySelector('th') ?? table)}`)
        break
      }
    }
  }
  if (wide) {
    for (const strip of document.querySelectorAll('.custom-tabs-wrapper')) {
      if (strip.scrollWidth > strip.clientWidth + 1) say(`a tab strip ${strip.scrollWidth} px wide in a box of ${strip.clientWidth} px: ${where(strip)}`)
    }
  }

  // The part of an element's box its clipping and scrolling ancestors show.
  const visibleBox = (el) => {
    const b = el.getBoundingClientRect()
    let r = { left: b.left, top: b.top, right: b.right, bottom: b.bottom }
    for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) {
      const s = style(a)
      if (s.overflowX === 'visible' && s.overflowY === 'visible') continue
      const box = a.getBoundingClientRect()
      r = { left: Math.max(r.left, box.left), top: Math.max(r.top, box.top), right: Math.min(r.right, box.right), bottom: Math.min(r.bottom, box.bottom) }
    }
    return r.right - r.left > 0.5 && r.bottom - r.top > 0.5 ? r : null
  }

  // Fixed bars over the content area: a header along the top, a bottom bar.
  const region = document.querySelector('.main-content')
  if (region) {
    const area = region.getBoundingClientRect()
    const bars = [...document.querySelectorAll('body *')].filter((el) => {
      if (style(el).position !== 'fixed' || !el.closest('.layout-wrapper')) return false
      // A piece of a fixed bar is no bar of its own; a holder of no size holds none.
      const holder = fixedOf(el.parentElement)
      if (holder && holder.getBoundingClientRect().width * holder.getBoundingClientRect().height > 0) return false
      const r = el.getBoundingClientRect()
      return r.width > 0 && r.height > 0 && r.height < H / 2 && r.bottom > 0 && r.top < H
    })
    const headers = bars.filter(el => el.getBoundingClientRect().top <= 1)
    const bottoms = bars.filter(el => el.getBoundingClientRect().bottom >= H - 1)
    const atTop = region.scrollTop === 0
    const atEnd = region.scrollTop + region.clientHeight >= region.scrollHeight - 1
    // The content: ink and the boxes it sits in (cards with a background or a border).
    const content = shown.filter(i => !i.fixed && region.contains(i.el)).map(i => ({ node: i.node, rects: i.visible }))
    for (const el of region.querySelectorAll('*')) {
      if (fixedOf(el) || bars.some(bar => el.contains(bar)) || (within && !el.closest(within))) continue
      const s = style(el)
      const drawn = (s.backgroundColor !== 'rgba(0, 0, 0, 0)' && s.backgroundColor !== 'transparent') || parseFloat(s.borderTopWidth) > 0 || parseFloat(s.borderLeftWidth) > 0
      if (!drawn || s.visibility !== 'visible') continue
      const r = visibleBox(el)
      if (r && !hiddenByOpacity(el)) content.push({ node: el, rects: [r] })
    }
    const inArea = r => r.right > area.left + 1 && r.left < area.right - 1 && r.bottom > area.top + 1 && r.top < area.bottom - 1
    for (const header of headers) {
      const h = header.getBoundingClientRect()
      for (const item of content) {
        for (const r of item.rects) {
          if (!inArea(r) || !(Math.min(r.bottom, h.bottom) - Math.max(r.top, h.top) > 1)) continue
          if (r.left < h.left - 1 || r.right > h.right + 1) say(`beside the fixed header: ${where(item.node)}`)
          else if (atTop && item.node.nodeType === 3) say(`under the fixed header at the top of the page: ${where(item.node)}`)
        }
      }
    }
    if (atEnd) {
      for (const bar of bottoms) {
        const b = bar.getBoundingClientRect()
        for (const item of content) {
          if (item.node.nodeType === 3 && item.rects.some(r => inArea(r) && overlap(r, b))) say(`under the bottom bar at the end of the page: ${where(item.node)}`)
        }
      }
    }
  }
  return found
}
