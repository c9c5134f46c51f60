// The messages pane of a conversation: its height between the header and the
// composer, the way down, and where it stands after what is added. It follows
// what is added unless the reader had scrolled up and a catch-up came in.
import { nextTick, onMounted, ref } from 'vue'
import type { ConversationVisit } from './useConversationView'

const SCROLL_DOWN_AFTER_PX = 200
const MIN_PANE_PX = 220
const FIRST_SCROLL_DELAY_MS = 150
// Closer to the end than this, the reader counts as at the bottom.
const AT_END_PX = 24

type PaneBox = { scrollHeight: number, scrollTop: number, clientHeight: number }
const distanceFromEnd = (pane: PaneBox) => pane.scrollHeight - pane.scrollTop - pane.clientHeight
/** Whether the pane is far enough from its end to offer the way down. */
export const farFromEnd = (pane: PaneBox) => distanceFromEnd(pane) > SCROLL_DOWN_AFTER_PX

export function useConversationPane(visit: ConversationVisit) {
  // The template fills these: the messages pane and the composer area.
  const pane = ref<HTMLElement | null>(null)
  const composerArea = ref<HTMLElement | null>(null)
  const paneHeight = ref('auto')
  const showScrollDown = ref(false)
  const firstScrollDone = ref(false)
  let keepPlaceOnce = false
  // Whether the reader has gone up to read older messages: only their own
  // move up says so (the pane's smooth scroll towards the newest can lag
  // behind a burst by many messages), and coming back to the end ends it.
  let readerAway = false
  let lastTop = 0
  let trimmedSinceScroll = false

  function fitMessagesHeight() {
    const element = pane.value
    if (!element) return
    const viewport = window.visualViewport?.height ?? window.innerHeight
    const top = element.getBoundingClientRect().top
    const composer = composerArea.value?.getBoundingClientRect().height ?? 0
    const margin = window.innerWidth <= 768 ? 96 : 40
    paneHeight.value = `${Math.max(viewport - top - composer - margin, MIN_PANE_PX)}px`
  }

  function scrollToNewest() {
    if (pane.value) pane.value.scrollTop = 999_999_999
  }

  function onPaneScroll() {
    const element = pane.value
    if (!element) return
    const far = farFromEnd(element)
    showScrollDown.value = far
    // Older messages taken off the top move the place by themselves.
    const movedUp = element.scrollTop < lastTop && !trimmedSinceScroll
    if (!far) readerAway = false
    else if (movedUp) readerAway = true
    lastTop = element.scrollTop
    trimmedSinceScroll = false
  }

  const atEnd = () => !pane.value || distanceFromEnd(pane.value) <= AT_END_PX
  // Whether the reader follows the end rather than reading older messages.
  const following = () => !readerAway

  // The first messages of the visit: the pane at its newest, then `done`.
  async function firstScroll(done: () => void) {
    await nextTick()
    fitMessagesHeight()
    await nextTick()
    await nextTick()
    visit.later(() => {
      scrollToNewest()
      firstScrollDone.value = true
      done()
    }, FIRST_SCROLL_DELAY_MS)
  }

  // Live messages went in: the pane to its newest once they are drawn.
  function followArrivals() {
    void nextTick(async () => {
      fitMessagesHeight()
      await nextTick()
      visit.later(scrollToNewest, 0)
    })
  }

  // Messages were added: the pane follows them, unless told to keep its place once.
  function afterAdded() {
    const keepPlace = keepPlaceOnce
    keepPlaceOnce = false
    void nextTick(() => {
      fitMessagesHeight()
      if (firstScrollDone.value && !keepPlace) visit.later(scrollToNewest, 0)
    })
  }

  // The end moves without a scroll when the pane shrinks (the header's bar or
  // the composer drawn after the first scroll, on a slow machine) or a message
  // grows (a picture loaded): a reader who follows the end stays at it.
  let sizes: ResizeObserver | null = null
  let rows: MutationObserver | null = null
  function keepAtEnd(element: HTMLElement) {
    if (typeof ResizeObserver === 'undefined' || typeof MutationObserver === 'undefined') return
    const observer = new ResizeObserver(() => {
      if (firstScrollDone.value && following()) scrollToNewest()
    })
    const box = { box: 'border-box' } as const
    observer.observe(element, box)
    for (const child of element.children) observer.observe(child, box)
    // Rows taken off are let go, so a long visit holds none of them.
    rows = new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) if (node instanceof Element) observer.observe(node, box)
        for (const node of record.removedNodes) if (node instanceof Element) observer.unobserve(node)
      }
    })
    rows.observe(element, { childList: true })
    sizes = observer
  }

  const viewport = () => (typeof window !== 'undefined' ? window.visualViewport : null)
  onMounted(() => {
    window.addEventListener('resize', fitMessagesHeight)
    viewport()?.addEventListener('resize', fitMessagesHeight)
    viewport()?.addEventListener('scroll', fitMessagesHeight)
    if (pane.value) keepAtEnd(pane.value)
  })
  visit.onEnd(() => {
    window.removeEventListener('resize', fitMessagesHeight)
    viewport()?.removeEventListener('resize', fitMessagesHeight)
    viewport()?.removeEventListener('scroll', fitMessagesHeight)
    sizes?.disconnect()
    rows?.disconnect()
  })

  return {
    pane,
    composerArea,
    paneHeight,
    showScrollDown,
    firstScrollDone,
    fitMessagesHeight,
    scrollToNewest,
    onPaneScroll,
    atEnd,
    following,
    // The oldest messages were taken off the top of the pane.
    trimmed: () => { trimmedSinceScroll = true },
    // Whether the next addition leaves the reader's place as it is.
    keepPlace: (keep: boolean) => { keepPlaceOnce = keep },
    afterAdded,
    firstScroll,
    followArrivals,
  }
}

export type ConversationPane = ReturnType<typeof useConversationPane>
