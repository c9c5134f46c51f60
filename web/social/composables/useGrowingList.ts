// A long list drawn a block at a time, one block per frame pair, so that no
// single task builds thousands of rows. The list is cut into blocks once per
// change; each drawn block is its own component (SocialListBlock) whose
// parent marks it `v-memo="[block, b < fresh]"` (a slot inside v-for is
// otherwise drawn again with every parent update), so adding one leaves the
// drawn ones alone.
//
// A new list never tears down the drawn blocks in one task either: the
// blocks past the new list's first ones stay drawn, hidden and with the rows
// they had (`stale`, from `fresh` on), and go a slice at once and then a
// slice per frame pair from the end, while the new list's blocks take their
// places from the front. A list that differs from the last by a few rows (a card removed, the same
// list reloaded, the same list cut into other blocks) keeps its first few
// hundred rows fresh, so the view near the top does not jump; any other new
// list starts again at one block.
import { computed, onBeforeUnmount, ref, shallowRef, unref, watch, type Ref } from 'vue'

// Rows of stale blocks taken down per frame pair.
const RETIRED_ROWS = 1200
// Rows drawn again at once after a small change (a new block size included).
const KEPT_ROWS = 300

export function useGrowingList<T>(items: Ref<readonly T[]>, blockSize: number | Ref<number> = 60) {
  const count = ref(1)
  // The list cut into blocks, once per change.
  const chunks = shallowRef<readonly (readonly T[])[]>([])
  // The blocks drawn before the last change, by place; only the places from
  // `fresh` up to `staleEnd` are still drawn.
  const previous = shallowRef<readonly (readonly T[])[]>([])
  const staleEnd = ref(0)
  let frame = 0

  const size = () => Math.max(1, unref(blockSize))
  const freshBlocks = computed(() => chunks.value.slice(0, count.value))
  const fresh = computed(() => freshBlocks.value.length)
  const blocks = computed<readonly (readonly T[])[]>(() => {
    const own = freshBlocks.value
    return staleEnd.value > own.length ? [...own, ...previous.value.slice(own.length, staleEnd.value)] : own
  })

  const cancel = () => {
    if (frame) cancelAnimationFrame(frame)
    frame = 0
  }
  const busy = () => count.value < chunks.value.length || staleEnd.value > fresh.value
  // Two frames: the browser paints a block before the next one is built.
  const later = () => { frame = requestAnimationFrame(() => { frame = requestAnimationFrame(step) }) }
  const retire = () => {
    if (staleEnd.value > fresh.value) {
      staleEnd.value = Math.max(fresh.value, staleEnd.value - Math.max(1, Math.floor(RETIRED_ROWS / size())))
    }
  }
  function step() {
    frame = 0
    if (count.value < chunks.value.length) count.value += 1
    retire()
    if (busy()) later()
  }
  watch([items, () => unref(blockSize)], ([list], old) => {
    cancel()
    // Read before anything follows the new list: the very blocks drawn now.
    const drawn = blocks.value
    const out: T[][] = []
    for (let i = 0; i < list.length; i += size()) out.push(list.slice(i, i + size()))
    const before = old?.[0]
    const small = before !== undefined && Math.abs(list.length - before.length) <= size()
    count.value = small ? Math.max(1, Math.min(count.value, Math.floor(KEPT_ROWS / size()))) : 1
    chunks.value = out
    previous.value = drawn
    staleEnd.value = drawn.length
    // The first slice goes at once: a short list leaves nothing stale behind.
    retire()
    if (busy()) later()
  }, { immediate: true })
  onBeforeUnmount(cancel)

  return { blocks, fresh }
}
