import type { RouterConfig } from '@nuxt/schema'

// Query values are written fully percent-encoded, so that an address carried
// in the query ("returnUrl=%2Fuser%2Flibrary%3Ftab%3D2") reads as one value.
export default <RouterConfig>{
  stringifyQuery(query) {
    const parts: string[] = []
    for (const [key, value] of Object.entries(query ?? {})) {
      for (const v of Array.isArray(value) ? value : [value]) {
        if (v === undefined) continue
        parts.push(v === null ? encodeURIComponent(key) : `${encodeURIComponent(key)}=${encodeURIComponent(String(v))}`)
      }
    }
    return parts.join('&')
  },
}
