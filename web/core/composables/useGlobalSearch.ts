// The state of the global search box: debounced requests for at least two
// characters, at most one request that may still be applied, and the panel.
import { computed, nextTick, ref, watch } from 'vue'
import { sessionLifetime, type Lifetime } from '../api/lifetime'
import {
  fetchSearchHits, SEARCH_BLUR_CLOSE_MS, SEARCH_DEBOUNCE_MS, SEARCH_FAILURE_TEXT, SEARCH_MIN_LENGTH,
  type SearchHit,
} from '../utils/globalSearch'

export type SearchPanel = 'empty-hint' | 'short-hint' | 'searching' | 'error' | 'hits' | 'nothing'

export interface GlobalSearchOptions {
  focusBox?: () => void
}

// The last hits shown, with the text they answer and the session that asked.
interface KeptHits {
  query: string
  hits: SearchHit[]
  session: Lifetime
}

export function useGlobalSearch(options: GlobalSearchOptions = {}) {
  const text = ref('')
  const trimmed = computed(() => text.value.trim())
  const hits = ref<SearchHit[]>([])
  const searching = ref(false)
  const error = ref('')
  const isOpen = ref(false)
  const pointerOver = ref(false)
  let timer: ReturnType<typeof setTimeout> | null = null
  let blurTimer: ReturnType<typeof setTimeout> | null = null
  let current: AbortController | null = null
  let kept: KeptHits | null = null

  function cancelTimer() {
    if (timer) clearTimeout(timer)
    timer = null
  }

  // A cancelled request ends silently and is never applied.
  function cancelRequest() {
    current?.abort()
    current = null
  }

  async function search(query: string) {
    cancelRequest()
    const request = new AbortController()
    const session = sessionLifetime()
    current = request
    searching.value = true
    error.value = ''
    try {
      const found = await fetchSearchHits(query, request.signal)
      if (current !== request) return
      hits.value = found
      kept = { query, hits: found, session }
    } catch (reason) {
      if (request.signal.aborted || current !== request) return
      console.error('Global search error:', reason)
      error.value = SEARCH_FAILURE_TEXT
      hits.value = []
    }
    searching.value = false
    current = null
  }

  watch(text, () => {
    cancelTimer()
    error.value = ''
    const query = trimmed.value
    if (query === '') {
      cancelRequest()
      hits.value = []
      searching.value = false
      return
    }
    if (query.length < SEARCH_MIN_LENGTH) {
      searching.value = false
      return
    }
    later(query)
  }, { flush: 'sync' })

  function later(query: string) {
    searching.value = true
    timer = setTimeout(() => {
      timer = null
      void search(query)
    }, SEARCH_DEBOUNCE_MS)
  }

  // Opened again on a text that was searched before: the hits of that text
  // come back as they were, without asking again; a text whose search never
  // ended (closed during the wait, failed) is searched as if just typed.
  function bringBack() {
    const query = trimmed.value
    if (query.length < SEARCH_MIN_LENGTH || timer || current) return
    if (kept && kept.query === query && !kept.session.ended) hits.value = kept.hits
    else later(query)
  }

  const panel = computed<SearchPanel>(() => {
    if (trimmed.value === '' && !searching.value) return 'empty-hint'
    if (trimmed.value.length < SEARCH_MIN_LENGTH && !searching.value) return 'short-hint'
    if (searching.value) return 'searching'
    if (error.value) return 'error'
    return hits.value.length ? 'hits' : 'nothing'
  })

  function open() {
    if (blurTimer) clearTimeout(blurTimer)
    blurTimer = null
    if (isOpen.value) return
    isOpen.value = true
    bringBack()
  }

  // The text and the caret stay: the next key edits the text or opens the
  // panel again.
  function close() {
    cancelTimer()
    cancelRequest()
    if (blurTimer) clearTimeout(blurTimer)
    blurTimer = null
    isOpen.value = false
    pointerOver.value = false
    hits.value = []
    error.value = ''
    searching.value = false
  }

  // A click on a hit blurs the box first; the short wait lets the click land.
  function onBlur() {
    if (blurTimer) clearTimeout(blurTimer)
    blurTimer = setTimeout(() => {
      blurTimer = null
      if (!pointerOver.value && isOpen.value) close()
    }, SEARCH_BLUR_CLOSE_MS)
  }

  function clear() {
    cancelTimer()
    cancelRequest()
    text.value = ''
    hits.value = []
    error.value = ''
    searching.value = false
    void nextTick(() => options.focusBox?.())
  }

  function choose() {
    close()
    text.value = ''
  }

  function dispose() {
    cancelTimer()
    cancelRequest()
    if (blurTimer) clearTimeout(blurTimer)
    blurTimer = null
  }

  return { text, trimmed, hits, searching, error, isOpen, pointerOver, panel, open, close, onBlur, clear, choose, dispose }
}
