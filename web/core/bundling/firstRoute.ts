// The first route's chunks in the build manifest (the pages, layout and
// middleware the application's configuration names). They are announced with the entry (modulepreload, their style sheets
// linked), since WebKit ignores <link rel=prefetch>; nothing else is prefetched.
export interface ManifestChunk {
  file?: string
  name?: string
  src?: string
  isEntry?: boolean
  isDynamicEntry?: boolean
  imports?: string[]
  dynamicImports?: string[]
  css?: string[]
  preload?: boolean
  prefetch?: boolean
}

export interface FirstRoute {
  modules: string[] // pages and middleware, by source path
  layout: string // the layout's chunk name
}

export function announceFirstRoute(manifest: Record<string, ManifestChunk>, route: FirstRoute): string[] {
  const entry = Object.values(manifest).find(chunk => chunk.isEntry)
  if (!entry) throw new Error('first route: the build manifest has no entry')
  // The layout's chunk has its file as source, or none when the bundler folded
  // the layout into a shared chunk behind a facade; never a page of that name.
  const isLayout = (chunk?: ManifestChunk) => chunk?.name === route.layout
    && (!chunk.src || chunk.src.endsWith(`layouts/${route.layout}.vue`))
  const layout = (entry.dynamicImports ?? []).find(id => isLayout(manifest[id]))
  const roots = [...route.modules, layout]
  const missing = roots.filter(id => !id || !manifest[id])
  if (missing.length) throw new Error(`first route: the build has no chunk for ${missing.length === 1 && !missing[0] ? `the layout "${route.layout}"` : missing.join(', ')}`)

  const chunks = new Set<string>()
  const visit = (id: string) => {
    const chunk = manifest[id]
    if (!chunk || chunk.isEntry || chunks.has(id)) return
    chunks.add(id)
    for (const imported of chunk.imports ?? []) visit(imported)
  }
  for (const id of roots as string[]) visit(id)

  for (const chunk of Object.values(manifest)) chunk.prefetch = false
  for (const id of chunks) manifest[id].preload = true
  entry.imports = [...new Set([...(entry.imports ?? []), ...chunks])]
  return [...chunks]
}
