// A long list drawn a block at a time, one block per frame pair, so that no
// single task builds thousands of rows. The list is cut into blocks once per
// change; each drawn block is its own component (SocialListBlock) whose
// parent marks it `v-memo="[block]"` (a slot inside v-for is otherwise drawn
// again with every parent update), so adding one leaves the drawn ones alone. A list that differs from the last by
// a few rows (a card removed, the same list reloaded) keeps up to ten blocks
// drawn, so the view near the top does not jump; any other new list starts
// again at one block, under a new `generation`: keyed by it, the list's
// container is dropped in one piece instead of row by row.
import { computed, onBeforeUnmount, ref, unref, watch, type Ref } from 'vue'

export function useGrowingList<T>(items: Ref<readonly T[]>, blockSize: number | Ref<number> = 60) {
  const count = ref(1)
  const generation = ref(0)
  let frame = 0

  const chunks = computed(() => {
    const list = items.value
    const size = Math.max(1, unref(blockSize))
    const out: T[][] = []
    for (let i = 0; i < list.length; i += size) out.push(list.slice(i, i + size))
    return out
  })
  const blocks = computed(() => chunks.value.slice(0, count.value))

  const cancel = () => {
    if (frame) cancelAnimationFrame(frame)
    frame = 0
  }
  // Two frames: the browser paints a block before the next one is built.
  const later = () => { frame = requestAnimationFrame(() => { frame = requestAnimationFrame(grow) }) }
  function grow() {
    frame = 0
    if (count.value >= chunks.value.length) return
    count.value += 1
    later()
  }
  watch(items, (list, old) => {
    cancel()
    const small = old !== undefined && Math.abs(list.length - old.length) <= unref(blockSize)
    count.value = small ? Math.max(1, Math.min(count.value, 10)) : 1
    if (!small) generation.value += 1
    if (chunks.value.length > count.value) later()
  }, { immediate: true })
  onBeforeUnmount(cancel)

  return { blocks, generation }
}
