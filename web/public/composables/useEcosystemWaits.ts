// The landing page's wait-lists: one load of the whole map at mount, and a
// toggle per project that changes the map only when its reply arrives.
// Failures are swallowed: the buttons stay as they were.
import { shallowRef } from 'vue'
import { addWait, getWaits, removeWait } from '../api/ecosystemWaits'
import { applyFirstLoad, isWaitMap } from '../utils/ecosystem'
import type { EcosystemProject, EcosystemWait, WaitMap } from '../types/ecosystem'

const isWait = (reply: unknown): reply is EcosystemWait => isWaitMap(reply)

export function useEcosystemWaits() {
  // Both maps are replaced whole on every change, so the view follows.
  const waits = shallowRef<WaitMap>({})
  const busy = shallowRef<Record<string, boolean>>({})
  let loading = false
  // Slugs whose toggle was answered while the first load ran.
  const toggledDuringLoad = new Set<string>()

  async function loadWaits(): Promise<void> {
    loading = true
    toggledDuringLoad.clear()
    const reply = await getWaits()
    loading = false
    if (reply.ok) waits.value = applyFirstLoad(waits.value, reply.data, toggledDuringLoad)
    toggledDuringLoad.clear()
  }

  async function toggleWait(project: EcosystemProject): Promise<void> {
    const slug = project.slug
    if (!slug || busy.value[slug]) return
    const stopping = waits.value[slug]?.mine === true
    busy.value = { ...busy.value, [slug]: true }
    try {
      const reply = stopping ? await removeWait(slug) : await addWait(slug)
      if (reply.ok && isWait(reply.data)) {
        waits.value = { ...waits.value, [slug]: reply.data }
        if (loading) toggledDuringLoad.add(slug)
      }
    } finally {
      busy.value = { ...busy.value, [slug]: false }
    }
  }

  return { waits, busy, loadWaits, toggleWait }
}
